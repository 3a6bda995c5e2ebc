#pragma once
// Message boxes that answer from a script and remember what they showed. An OK box needs no
// script; a Yes/No box with nothing scripted answers No and counts as unexpected.

#include <QString>
#include <deque>
#include <initializer_list>
#include <vector>

#include "app/MessageBoxes.h"

namespace testing_support {

struct ShownMessage {
    QString text;
    pipeline::MessageIcon icon;
    pipeline::MessageButtons buttons;
};

class ScriptedMessageBoxes : public app::MessageBoxes {
  public:
    explicit ScriptedMessageBoxes(std::vector<pipeline::Answer> answers = {})
        : m_answers(answers.begin(), answers.end()) {}

    void answer(std::initializer_list<pipeline::Answer> answers) {
        m_answers.insert(m_answers.end(), answers.begin(), answers.end());
    }
    const std::vector<ShownMessage>& shown() const { return m_shown; }
    int unexpected() const { return m_unexpected; }
    QStringList texts() const {
        QStringList texts;
        for (const ShownMessage& message : m_shown) texts << message.text;
        return texts;
    }

    pipeline::Answer show(const QString& text, pipeline::MessageIcon icon,
                       pipeline::MessageButtons buttons) override {
        m_shown.push_back({text, icon, buttons});
        if (buttons == pipeline::MessageButtons::Ok) return pipeline::Answer::Ok;
        if (m_answers.empty()) {
            ++m_unexpected;
            return pipeline::Answer::No;
        }
        const pipeline::Answer answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }

  private:
    std::deque<pipeline::Answer> m_answers;
    std::vector<ShownMessage> m_shown;
    int m_unexpected = 0;
};

}  // namespace testing_support
