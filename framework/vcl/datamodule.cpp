/*
 * Registration spans a module's lifetime; both ends skip it while Application is null.
 */
#include "datamodule.h"

#include "application.h"

TDataModule::TDataModule(TComponent *owner)
    : TComponent(owner)
{
    if (Application)
        Application->registerDataModule(this);
}

TDataModule::~TDataModule()
{
    if (Application)
        Application->unregisterDataModule(this);
}
