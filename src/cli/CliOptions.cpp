/*
 * Turns wordsieve-cli's arguments into CliOptions, or into an error message in Russian, and holds
 * the help text. parseArguments reads the arguments left to right: plain words become sources, and
 * options set fields of CliOptions and its run settings. Checks that involve several options run
 * after the last argument. Any error ends parsing at once, with empty options and the message.
 */
#include "cli/CliOptions.h"

#include <string_view>

namespace cli {
namespace {

// Names must match exactly and are case-sensitive: "Words" or "w" gives nullopt.
std::optional<pipeline::BuildMode> modeNamed(std::string_view name) {
    if (name == "words") return pipeline::BuildMode::Words;
    if (name == "sentences") return pipeline::BuildMode::Sentences;
    if (name == "paragraphs") return pipeline::BuildMode::Paragraphs;
    return std::nullopt;
}

ParsedArguments failure(std::string why) { return {std::nullopt, std::move(why)}; }

}  // namespace

ParsedArguments parseArguments(const std::vector<std::string>& args) {
    CliOptions options;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        // An empty argument, a lone "-" and everything after "--" are kept as sources, e.g. `--
        // -x` gives the source "-x".
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            options.sources.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // "--name=value" carries its value along.
        std::optional<std::string> inlineValue;
        // Only long options are split, at the first '=': "--mode=words" becomes "--mode" with the
        // value "words", while "-m=words" stays whole and is reported as unknown.
        if (arg.rfind("--", 0) == 0) {
            const size_t equals = arg.find('=');
            if (equals != std::string::npos) {
                inlineValue = arg.substr(equals + 1);
                arg.resize(equals);
            }
        }
        // Takes the inline value, or else consumes the next argument whatever it looks like, so
        // `-o -q` writes to a file named "-q". It gives nullopt only when no argument follows.
        const auto value = [&]() -> std::optional<std::string> {
            if (inlineValue) return inlineValue;
            if (i + 1 < args.size()) return args[++i];
            return std::nullopt;
        };
        // A flag given an inline value, as in "--yes=1", is refused by returning false, which the
        // check after the chain reports.
        const auto flag = [&](bool& target) {
            if (inlineValue) return false;
            target = true;
            return true;
        };

        bool ok = true;
        if (arg == "-h" || arg == "--help") {
            ok = flag(options.help);
        } else if (arg == "-y" || arg == "--yes") {
            ok = flag(options.yes);
        } else if (arg == "-q" || arg == "--quiet") {
            ok = flag(options.quiet);
        } else if (arg == "--ignore-exceptions") {
            ok = flag(options.run.chkExc);
        } else if (arg == "--skip-tables") {
            ok = flag(options.run.chkTbl);
        } else if (arg == "--skip-numbers") {
            ok = flag(options.run.chkNum);
        } else if (arg == "--counts") {
            ok = flag(options.run.counts);
        } else if (arg == "--fold-yo") {
            ok = flag(options.run.foldYo);
        } else if (arg == "--no-stress") {
            ok = flag(options.run.noStress);
        } else if (arg == "--order") {
            const std::optional<std::string> name = value();
            if (!name) return failure("Параметру " + arg + " нужно значение.");
            const std::optional<pipeline::ItemOrder> order = pipeline::orderNamed(*name);
            if (!order) {
                return failure("Неизвестный порядок: " + *name + " (нужно first, alpha или freq).");
            }
            options.run.order = *order;
        } else if (arg == "--include") {
            const std::optional<std::string> list = value();
            if (!list) return failure("Параметру " + arg + " нужно значение.");
            std::string unknown;
            // `unknown` receives the name that the error message quotes.
            const std::optional<word::DocumentParts> parts = pipeline::partsListed(*list, &unknown);
            if (!parts) {
                return failure("Неизвестная часть документа: " + unknown +
                               " (нужно notes, headers, comments, textboxes через запятую).");
            }
            options.run.extraParts = *parts;
        } else if (arg == "--case-sensitive") {
            // flag is used here only to refuse an inline value; the option itself clears chkReg,
            // which nothing else in the parser sets.
            bool set = false;
            ok = flag(set);
            options.run.chkReg = false;
        } else if (arg == "-m" || arg == "--mode") {
            const std::optional<std::string> name = value();
            if (!name) return failure("Параметру " + arg + " нужно значение.");
            const std::optional<pipeline::BuildMode> mode = modeNamed(*name);
            if (!mode) {
                return failure("Неизвестный режим: " + *name +
                               " (нужно words, sentences или paragraphs).");
            }
            // A later occurrence overwrites an earlier one: `-m words -m paragraphs` gives
            // paragraphs. Repeated sources are all kept.
            options.run.mode = *mode;
        } else if (arg == "-e" || arg == "--exceptions" || arg == "-o" || arg == "--output") {
            const std::optional<std::string> path = value();
            // An empty path, e.g. "--output=", is refused here as a missing value; other options
            // leave an empty value to their own name lookups.
            if (!path || path->empty()) return failure("Параметру " + arg + " нужно значение.");
            (arg == "-e" || arg == "--exceptions" ? options.exceptionsPath : options.outputPath) =
                *path;
        } else {
            // The message quotes the argument as given, "--foo=1", not the split "--foo".
            return failure("Неизвестный параметр: " + args[i]);
        }
        if (!ok) return failure("Параметр " + arg + " не принимает значения.");
    }
    // With --help the remaining checks are skipped, so `--help --skip-numbers -m sentences` still
    // shows the help.
    if (options.help) return {options, {}};
    // Checked after all arguments, so the order of --skip-numbers and --mode does not matter; with
    // no --mode, the run settings' default mode decides.
    if (options.run.chkNum && options.run.mode != pipeline::BuildMode::Words) {
        return failure("Параметр --skip-numbers действует только в режиме words.");
    }
    // chkNoResult is true exactly when an output path was given, e.g. with `-o out.docx`.
    options.run.chkNoResult = !options.outputPath.empty();
    return {options, {}};
}

// Returned as one text; runCli writes it to stdout for --help.
std::string usageText() {
    return "Использование: wordsieve-cli [параметры] ИСТОЧНИК...\n"
           "Составляет словарь: различные слова, предложения или абзацы документов-источников\n"
           "(.docx, .doc, .odt, .rtf, .txt) без элементов файла исключений.\n"
           "\n"
           "  -m, --mode words|sentences|paragraphs   единица текста (по умолчанию words)\n"
           "  -e, --exceptions ФАЙЛ                   файл исключений (без него — без исключений)\n"
           "  -y, --yes                               отвечать «Да» на вопросы (о файле исключений,\n"
           "                                          о частичном результате после Ctrl+C)\n"
           "      --ignore-exceptions                 «без исключений»\n"
           "      --skip-tables                       «без таблиц»\n"
           "      --skip-numbers                      «без чисел» (только в режиме words)\n"
           "      --case-sensitive                    учитывать регистр (снять «без региста»)\n"
           "      --counts                            «с частотой»: у каждого элемента число его\n"
           "                                          появлений, всего и в каждом источнике\n"
           "      --order first|alpha|freq            порядок: «в порядке появления», «по алфавиту»,\n"
           "                                          «по частоте» (по умолчанию слова по алфавиту,\n"
           "                                          предложения и абзацы в порядке появления)\n"
           "      --fold-yo                           «ё = е»: ё и е считаются одной буквой\n"
           "      --no-stress                         «без ударений»: знаки ударения не учитываются\n"
           "      --include ЧАСТИ                     читать также части документа, через запятую:\n"
           "                                          notes (сноски), headers (колонтитулы),\n"
           "                                          comments (примечания), textboxes (надписи)\n"
           "  -o, --output ФАЙЛ                       записать документ результата в ФАЙЛ\n"
           "                                          (.docx; .csv, .txt или .xlsx по расширению)\n"
           "  -q, --quiet                             без хода работы и без сводки в stderr\n"
           "  -h, --help                              эта справка\n"
           "\n"
           "Без -o словарь выводится в stdout, по одному элементу в строке (UTF-8);\n"
           "с --counts в строке через табуляцию элемент, всего и число в каждом источнике;\n"
           "сводка и ход работы выводятся в stderr. Ctrl+C (или сигнал TERM, HUP) останавливает\n"
           "обработку: частичный результат сохраняется только с -y. -o пишет только в обычный\n"
           "файл или под новым именем, и никогда — в источник или файл исключений.\n"
           "Имена файлов с управляющими символами выводятся экранированными (\\n, \\033).\n"
           "\n"
           "Коды завершения:\n"
           "  0  словарь составлен полностью\n"
           "  1  словарь не создан\n"
           "  2  неверные параметры, нет файла источника или -o указывает на источник\n"
           "     или файл исключений\n"
           "  3  остановлено пользователем (Ctrl+C, сигнал, ответ «Нет»), даже если\n"
           "     частичный результат записан\n"
           "  4  не удалось составить или записать результат\n"
           "  5  словарь записан, но некоторые источники не удалось открыть\n";
}

}  // namespace cli
