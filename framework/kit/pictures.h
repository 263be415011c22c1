#pragma once

#include <QObject>
#include <QSet>
#include <QString>

class TDataSource;

// Code pictures of the application: which kind of code a field holds, and the edit mask that
// configuration gives for it.
class KitTypes
{
    Q_GADGET
public:
    enum TPictType { ptNenhum, ptContCtbl, ptCCusto, ptEmpresa };
    Q_ENUM(TPictType)
    enum TPesqType { ptLista, ptArvore };
    Q_ENUM(TPesqType)
    enum TValidOption { voAnalitica };
    Q_ENUM(TValidOption)
};

using TPictType = KitTypes::TPictType;
using TPesqType = KitTypes::TPesqType;
using TValidOption = KitTypes::TValidOption;
using TValidOptions = QSet<KitTypes::TValidOption>;

// The edit mask for a picture type, read from the configuration at each call
// (setting "pictures/<type>"); the account picture defaults to "9.9.99.999.9999;1;_".
QString DBPict(TPictType type);

// Checks a code against its picture when the data source holds a row: every segment the code
// reaches must be complete and every character allowed; voAnalitica also asks for all segments.
// A rejection shows (when showMessage) a message with the expected picture and ends the action
// (EAbort). With no row in the data source it returns at once: the caller reports the code.
void ValidEx(TDataSource *dataSource, TPictType type, QString &code, const TValidOptions &options,
             const QString &fieldName, bool showMessage);
