#pragma once

#include <vcl/packageinfo.h>

#define PKG_EXPORT extern "C" __attribute__((visibility("default")))

// Opens the screen, or brings the open one back at normal size. Failures reach the caller.
PKG_EXPORT void IniProc();
// Creates the screen when none is open, then restores and shows it.
PKG_EXPORT void CriaLancSemCodGer();

// Package load and unload: only the first initialisation and the last finalisation act.
PKG_EXPORT void Initialize();
PKG_EXPORT void Finalize();
PKG_EXPORT const PackageInfoTable *GetPackageInfoTable();
PKG_EXPORT const VersionRecord *GetVersionRecord();
