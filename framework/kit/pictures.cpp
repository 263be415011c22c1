/*
 * Supplies the edit mask for each kind of code and checks codes against it. ValidEx() parses the
 * mask that DBPict() reads from the settings, and fitsPicture() compares the code with it position
 * by position. A mismatch ends in EAbort, after a message if one was asked for.
 */
#include "pictures.h"

#include "kitroutines.h"
#include "kitsettings.h"

#include <QMetaEnum>
#include <vcl/dataset.h>
#include <vcl/datasource.h>
#include <vcl/editmask.h>
#include <vcl/vclexception.h>

namespace {

QString defaultPicture(TPictType type)
{
    switch (type) {
    case KitTypes::ptContCtbl: return QStringLiteral("9.9.99.999.9999;1;_");
    case KitTypes::ptCCusto: return QStringLiteral("99.999;1;_");
    case KitTypes::ptEmpresa: return QStringLiteral("99;1;_");
    case KitTypes::ptNenhum: return QString();
    }
    return QString();
}

QString settingKey(TPictType type)
{
    const QMetaEnum meta = QMetaEnum::fromType<KitTypes::TPictType>();
    // The enumerator's own name without its first two letters makes the key: ptCCusto is read from
    // "pictures/CCusto". Renaming an enumerator would lose the value users have stored.
    return QStringLiteral("pictures/") + QString::fromLatin1(meta.valueToKey(type)).mid(2);
}

// The picture as the user reads it: the mask without its ';' fields and control characters.
QString readablePicture(const vcl::EditMask &mask)
{
    QString text;
    for (int i = 0; i < mask.length(); ++i) {
        const auto &position = mask.position(i);
        // Each input position is shown as 9 whatever it accepts, so "99.999;1;_" reads as
        // "99.999".
        text += mask.isLiteral(i) ? position.literal : QLatin1Char('9');
    }
    return text;
}

bool fitsPicture(const vcl::EditMask &mask, const QString &code, bool requireAll)
{
    // Checked first, because the loop below asks the mask about each position of the code.
    if (code.size() > mask.length())
        return false;
    for (int i = 0; i < code.size(); ++i) {
        if (mask.isLiteral(i)) {
            if (code.at(i) != mask.position(i).literal)
                return false;
        } else if (!mask.accepts(i, code.at(i))) {
            return false;
        }
    }
    // The segment the code ends in must be complete: the code stops at the mask's end or
    // right before a literal.
    if (code.isEmpty())
        return false;
    // With the mask 99.999, "12" stops right before the dot and passes, while "12.3" and "12."
    // stop inside the second segment and fail.
    if (code.size() < mask.length() && !mask.isLiteral(code.size()))
        return false;
    // With requireAll "12" fails as well, and only a full code such as "12.345" passes.
    return !requireAll || code.size() == mask.length();
}

} // namespace

QString DBPict(TPictType type)
{
    if (type == KitTypes::ptNenhum)
        return QString();
    return kit::settings().value(settingKey(type), defaultPicture(type)).toString();
}

void ValidEx(TDataSource *dataSource, TPictType type, QString &code, const TValidOptions &options,
             const QString &fieldName, bool showMessage)
{
    TDataSet *dataSet = dataSource ? dataSource->DataSet() : nullptr;
    if (!dataSet || !dataSet->Active() || dataSet->IsEmpty())
        return;
    const vcl::EditMask mask = vcl::EditMask::parse(DBPict(type));
    // A type without a picture has nothing to check against, so its codes are accepted.
    if (mask.isNull())
        return;
    if (fitsPicture(mask, code, options.contains(KitTypes::voAnalitica)))
        return;
    // With abort set, MensErro() throws EAbort itself; the throw at the end serves the silent
    // case.
    if (showMessage) {
        const QString subject = fieldName.isEmpty() ? QStringLiteral("Código") : fieldName;
        MensErro(QStringLiteral("%1 '%2' inválido. Informe-o no formato %3, com cada nível completo.")
                     .arg(subject, code.trimmed(), readablePicture(mask)),
                 true);
    }
    throw EAbort();
}
