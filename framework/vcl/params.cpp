/*
 * Keeps query parameters in order of creation and finds them by name with a linear search.
 * CreateParam is the one place that adds to the list, and Assign uses it to rebuild the list from
 * another.
 */
#include "params.h"

#include "vclexception.h"

TParams::TParams(QObject *parent)
    : QObject(parent)
{
}

TParam *TParams::FindParam(const QString &name) const
{
    for (TParam *param : m_items) {
        // Case is ignored, and among duplicate names the first one created wins.
        if (param->Name().compare(name, Qt::CaseInsensitive) == 0)
            return param;
    }
    return nullptr;
}

TParam *TParams::ParamByName(const QString &name) const
{
    if (TParam *param = FindParam(name))
        return param;
    const QString owner = parent() ? parent()->objectName() : QString();
    // With a parent named "Query1" and the name "ID" the text is "Query1: Parameter 'ID' not
    // found".
    throw EDatabaseError(owner.isEmpty() ? QStringLiteral("Parameter '%1' not found").arg(name)
                                         : QStringLiteral("%1: Parameter '%2' not found").arg(owner, name));
}

TParam *TParams::CreateParam(TFieldType type, const QString &name, TParamType paramType)
{
    auto *param = new TParam(this);
    param->SetName(name);
    param->SetDataType(type);
    param->SetParamType(paramType);
    m_items.append(param);
    return param;
}

void TParams::Assign(const TParams &source)
{
    Clear();
    // The type is set before the value, so a parameter with no value still keeps its source's
    // type.
    for (const TParam *param : source.m_items)
        CreateParam(param->DataType(), param->Name(), param->ParamType())->SetAsVariant(param->Value());
}

void TParams::Clear()
{
    // Pointers obtained earlier from this list dangle after this.
    qDeleteAll(m_items);
    m_items.clear();
}
