#pragma once

#include <vcl/result.h>

// The host's steps report through the framework's one result type.
namespace host {
using vcl::Result;
using vcl::ResultError;
using vcl::ResultOk;
} // namespace host
