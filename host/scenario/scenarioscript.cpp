#include "scenarioscript.h"

#include <QFileInfo>

namespace host {

namespace {

using Kind = ScenarioStep::Kind;

// What follows a step's word.
enum class Arguments {
    None,      // dump, close, ...
    Name,      // one word: a control, a screen code
    NameText,  // a control, then the rest of the line as written (type)
    NameCodes, // a control, then the codes or '-' (pick)
    Key,       // one key (key)
    Text,      // the rest of the line as written, possibly empty (answer)
    FileName,  // the rest of the line, one file name in the output folder (file)
    Names,     // comma-separated names (select)
    Offsets,   // two numbers of millimetres (move, resize)
    TwoNames,  // two words (addfield)
};

struct StepWord
{
    const char *word;
    Kind kind;
    Arguments arguments;
    const char *needs = nullptr; // what a missing name is called in the message
};

const StepWord stepWords[] = {
    {"open", Kind::Open, Arguments::Name, "a screen code"},
    {"focus", Kind::Focus, Arguments::Name, "a control name"},
    {"type", Kind::Type, Arguments::NameText, "a control name"},
    {"key", Kind::Key, Arguments::Key, "a key"},
    {"click", Kind::Click, Arguments::Name, "a control name"},
    {"pick", Kind::Pick, Arguments::NameCodes, "a control name"},
    {"minimize", Kind::Minimize, Arguments::None},
    {"maximize", Kind::Maximize, Arguments::None},
    {"restore", Kind::Restore, Arguments::None},
    {"close", Kind::Close, Arguments::None},
    {"file", Kind::File, Arguments::FileName, "a file name"},
    {"answer", Kind::Answer, Arguments::Text},
    {"cancel", Kind::Cancel, Arguments::None},
    {"wait", Kind::Wait, Arguments::None},
    {"dump", Kind::Dump, Arguments::None},
    {"select", Kind::Select, Arguments::Names, "an element or band name"},
    {"move", Kind::Move, Arguments::Offsets},
    {"resize", Kind::Resize, Arguments::Offsets},
    {"set", Kind::Set, Arguments::NameText, "a property name"},
    {"addfield", Kind::AddField, Arguments::TwoNames, "a column and a band"},
    {"delete", Kind::Delete, Arguments::None},
    {"undo", Kind::Undo, Arguments::None},
    {"redo", Kind::Redo, Arguments::None},
    {"save", Kind::Save, Arguments::None},
    {"original", Kind::Original, Arguments::None},
};

// The formats a file step may choose, by extension.
const char *const fileFormats[] = {"pdf", "csv", "html", "xlsx"};

// Splits "word rest" at the first blank; rest keeps its own blanks.
std::pair<QString, QString> splitWord(const QString &text)
{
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

// Why name is no file name for the file step, empty when it is one: a plain name (no folder, so
// that a script cannot write outside the output folder) with one of the known extensions.
QString fileNameProblem(const QString &name)
{
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name == QLatin1String(".")
        || name == QLatin1String("..") || name.contains(QChar(0)))
        return QStringLiteral("step 'file' takes a file name in the output folder, not '%1'").arg(name);
    const QString suffix = QFileInfo(name).suffix().toLower();
    for (const char *format : fileFormats) {
        if (suffix == QLatin1String(format) && name.size() > suffix.size() + 1)
            return QString();
    }
    return QStringLiteral("step 'file' needs a name ending in .pdf, .csv, .html or .xlsx, not '%1'").arg(name);
}

void parseArguments(ScenarioStep &step, const StepWord &word, const QString &rest)
{
    const auto invalid = [&step](const QString &why) {
        step.kind = Kind::Invalid;
        step.error = why;
    };
    switch (word.arguments) {
    case Arguments::None:
        if (!rest.trimmed().isEmpty())
            invalid(QStringLiteral("step '%1' takes no argument").arg(QLatin1String(word.word)));
        return;
    case Arguments::Text:
        step.argument = rest; // as written: blanks count, and an empty answer is an answer
        return;
    case Arguments::FileName: {
        const QString name = rest.trimmed();
        if (name.isEmpty())
            return invalid(QStringLiteral("step 'file' needs a file name"));
        const QString problem = fileNameProblem(name);
        if (!problem.isEmpty())
            return invalid(problem);
        step.name = name;
        return;
    }
    case Arguments::Offsets: {
        const QStringList numbers = rest.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        bool okX = false, okY = false;
        if (numbers.size() == 2) {
            step.dx = numbers.at(0).toDouble(&okX);
            step.dy = numbers.at(1).toDouble(&okY);
        }
        if (!okX || !okY)
            invalid(QStringLiteral("step '%1' needs two numbers of millimetres, not '%2'")
                        .arg(QLatin1String(word.word), rest.trimmed()));
        return;
    }
    case Arguments::Names: {
        for (const QString &name : rest.trimmed().split(QLatin1Char(','))) {
            if (name.trimmed().isEmpty() || name.trimmed().contains(QLatin1Char(' ')))
                return invalid(
                    QStringLiteral("step 'select' needs names separated by commas, not '%1'").arg(rest.trimmed()));
            step.codes.append(name.trimmed());
        }
        step.name = step.codes.first();
        return;
    }
    case Arguments::TwoNames: {
        const QStringList names = rest.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (names.size() != 2)
            return invalid(QStringLiteral("step '%1' needs %2, not '%3'")
                               .arg(QLatin1String(word.word), QLatin1String(word.needs), rest.trimmed()));
        step.codes = names;
        step.name = names.first();
        return;
    }
    default: break;
    }
    const auto [name, tail] = splitWord(withoutLeadingBlanks(rest));
    if (name.isEmpty())
        return invalid(QStringLiteral("step '%1' needs %2").arg(QLatin1String(word.word), QLatin1String(word.needs)));
    step.name = name;
    switch (word.arguments) {
    case Arguments::NameText:
        step.argument = tail; // the rest of the line, blanks and all; empty only clears
        return;
    case Arguments::Key: {
        if (!tail.trimmed().isEmpty())
            return invalid(QStringLiteral("step 'key' takes one key, not '%1'").arg(rest.trimmed()));
        const std::optional<ScriptKey> key = parseKey(name);
        if (!key)
            return invalid(QStringLiteral("unknown key '%1'").arg(name));
        step.key = *key;
        return;
    }
    case Arguments::NameCodes: {
        const QString codes = tail.trimmed();
        if (codes.isEmpty())
            return invalid(QStringLiteral("step 'pick' needs the codes to pick, or '-' to cancel"));
        if (codes == QLatin1String("-"))
            return;
        for (const QString &code : codes.split(QLatin1Char(','))) {
            if (code.trimmed().isEmpty())
                return invalid(QStringLiteral("empty code in '%1'").arg(codes));
            step.codes.append(code.trimmed());
        }
        return;
    }
    default:
        if (!tail.trimmed().isEmpty())
            invalid(
                QStringLiteral("step '%1' takes one argument, not '%2'").arg(QLatin1String(word.word), rest.trimmed()));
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
        if (text.endsWith(QLatin1Char('\r')))
            text.chop(1);
        const QString trimmed = text.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
            continue;
        ScenarioStep step;
        step.line = i + 1;
        step.text = text;
        const auto [word, rest] = splitWord(withoutLeadingBlanks(text));
        const StepWord *found = nullptr;
        for (const StepWord &candidate : stepWords) {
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
