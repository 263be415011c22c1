/*
 * Turns the text of a scenario into a list of steps, one for each line that is neither blank nor a
 * comment. parseScenario looks the first word up in stepWords, and parseArguments then checks and
 * stores the rest according to the kind of step. Parsing does not stop at a bad line: it stays in
 * the list as a step with its error text, to be reported when the run gets there.
 */
#include "scenarioscript.h"

namespace host {

namespace {

using Kind = ScenarioStep::Kind;

struct StepWord
{
    const char *word;
    Kind kind;
    // When false, the step acts without a name and anything but blanks after the word is an error.
    bool takesName;
};

const StepWord stepWords[] = {
    {"open", Kind::Open, true},         {"focus", Kind::Focus, true},       {"type", Kind::Type, true},
    {"key", Kind::Key, true},           {"click", Kind::Click, true},       {"pick", Kind::Pick, true},
    {"minimize", Kind::Minimize, false}, {"maximize", Kind::Maximize, false}, {"restore", Kind::Restore, false},
    {"close", Kind::Close, false},      {"dump", Kind::Dump, false},
};

// Splits "word rest" at the first blank; rest keeps its own blanks.
std::pair<QString, QString> splitWord(const QString &text)
{
    // Only a space splits, not a tab. One space is used up: "edit  Ana" gives "edit" and " Ana",
    // with the second space kept.
    const int blank = text.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return {text, QString()};
    return {text.left(blank), text.mid(blank + 1)};
}

QString withoutLeadingBlanks(const QString &text)
{
    int start = 0;
    while (start < text.size() && text.at(start).isSpace())
        ++start;
    return text.mid(start);
}

void parseArguments(ScenarioStep &step, const StepWord &word, const QString &rest)
{
    // Changing the kind is what keeps a refused step from being performed, even if its name or
    // some codes are already stored.
    const auto invalid = [&step](const QString &why) {
        step.kind = Kind::Invalid;
        step.error = why;
    };
    if (!word.takesName) {
        if (!rest.trimmed().isEmpty())
            invalid(QStringLiteral("step '%1' takes no argument").arg(QLatin1String(word.word)));
        return;
    }
    // For "type edit Ana", rest is "edit Ana", which gives the name "edit" and the tail "Ana".
    const auto [name, tail] = splitWord(withoutLeadingBlanks(rest));
    if (name.isEmpty()) {
        invalid(QStringLiteral("step '%1' needs %2").arg(QLatin1String(word.word),
                                                        word.kind == Kind::Open ? QStringLiteral("a screen code")
                                                        : word.kind == Kind::Key ? QStringLiteral("a key")
                                                                                 : QStringLiteral("a control name")));
        return;
    }
    step.name = name;
    switch (word.kind) {
    case Kind::Type:
        step.argument = tail; // the rest of the line, blanks and all; empty only clears
        return;
    case Kind::Key: {
        if (!tail.trimmed().isEmpty())
            return invalid(QStringLiteral("step 'key' takes one key, not '%1'").arg(rest.trimmed()));
        // The key is one word, so a combination is written without blanks: "Ctrl+Shift+Delete".
        const std::optional<ScriptKey> key = parseKey(name);
        if (!key)
            return invalid(QStringLiteral("unknown key '%1'").arg(name));
        step.key = *key;
        return;
    }
    case Kind::Pick: {
        const QString codes = tail.trimmed();
        if (codes.isEmpty())
            return invalid(QStringLiteral("step 'pick' needs the codes to pick, or '-' to cancel"));
        // Leaves codes empty, which no other valid pick does, so an empty list can stand for
        // cancelling.
        if (codes == QLatin1String("-"))
            return;
        // "10, 20" gives the codes "10" and "20"; "10,,20" or a comma at the end is refused for
        // its empty code.
        for (const QString &code : codes.split(QLatin1Char(','))) {
            if (code.trimmed().isEmpty())
                return invalid(QStringLiteral("empty code in '%1'").arg(codes));
            step.codes.append(code.trimmed());
        }
        return;
    }
    default:
        if (!tail.trimmed().isEmpty())
            invalid(QStringLiteral("step '%1' takes one argument, not '%2'").arg(QLatin1String(word.word), rest.trimmed()));
        return;
    }
}

} // namespace

QList<ScenarioStep> parseScenario(const QString &script)
{
    QList<ScenarioStep> steps;
    const QStringList lines = script.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString text = lines.at(i);
        // Files with CRLF line ends leave a carriage return here, which a type step would
        // otherwise type.
        if (text.endsWith(QLatin1Char('\r')))
            text.chop(1);
        const QString trimmed = text.trimmed();
        // A # starts a comment only at the beginning of a line; further on it belongs to the
        // step's text.
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
            continue;
        ScenarioStep step;
        // Lines count from 1, skipped ones included, so messages match what an editor shows.
        step.line = i + 1;
        step.text = text;
        const auto [word, rest] = splitWord(withoutLeadingBlanks(text));
        const StepWord *found = nullptr;
        for (const StepWord &candidate : stepWords) {
            // The comparison minds case: "Open" is an unknown step.
            if (word == QLatin1String(candidate.word))
                found = &candidate;
        }
        if (!found) {
            step.error = QStringLiteral("unknown step '%1'").arg(word);
        } else {
            step.kind = found->kind;
            parseArguments(step, *found, rest);
        }
        steps.append(step);
    }
    return steps;
}

} // namespace host
