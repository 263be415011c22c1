/*
 * Both Connected properties derive from the shared module's state and dialect, so at most one is
 * true, and neither is while the module is absent or closed.
 */
#include "dbconnections.h"

#include "dtmdbgeral.h"

TADOConnection::TADOConnection(TComponent *owner)
    : TComponent(owner)
{
}

bool TADOConnection::Connected() const
{
    return dtmDBGeral && dtmDBGeral->isOpen() && dtmDBGeral->dialect() != TdtmDBGeral::Dialect::InterBase;
}

TIBDatabase::TIBDatabase(TComponent *owner)
    : TComponent(owner)
{
}

bool TIBDatabase::Connected() const
{
    return dtmDBGeral && dtmDBGeral->isOpen() && dtmDBGeral->dialect() == TdtmDBGeral::Dialect::InterBase;
}

TIBTransaction::TIBTransaction(TComponent *owner)
    : TComponent(owner)
{
}
