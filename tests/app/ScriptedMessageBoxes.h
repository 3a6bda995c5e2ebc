#pragma once
// Message boxes that answer from a script and remember what they showed. An OK box needs no
// script; a Yes/No box with nothing scripted answers No and counts as unexpected.

#include <QString>
#include <deque>
#include <initializer_list>
#include <vector>

#include "app/MessageBoxes.h"

struct ShownMessage {
    QString text;
    build::MessageIcon icon;
    build::MessageButtons buttons;
};

class ScriptedMessageBoxes : public app::MessageBoxes {
  public:
    explicit ScriptedMessageBoxes(std::vector<build::Answer> answers = {})
        : m_answers(answers.begin(), answers.end()) {}

    void answer(std::initializer_list<build::Answer> answers) {
        m_answers.insert(m_answers.end(), answers.begin(), answers.end());
    }
    const std::vector<ShownMessage>& shown() const { return m_shown; }
    int unexpected() const { return m_unexpected; }
    QStringList texts() const {
        QStringList texts;
        for (const ShownMessage& message : m_shown) texts << message.text;
        return texts;
    }

    build::Answer show(const QString& text, build::MessageIcon icon,
                       build::MessageButtons buttons) override {
        m_shown.push_back({text, icon, buttons});
        if (buttons == build::MessageButtons::Ok) return build::Answer::Ok;
        if (m_answers.empty()) {
            ++m_unexpected;
            return build::Answer::No;
        }
        const build::Answer answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }

  private:
    std::deque<build::Answer> m_answers;
    std::vector<ShownMessage> m_shown;
    int m_unexpected = 0;
};
