#pragma once

#include "dfmvalue_p.h"

// Reads object text ("object Name: TClass ... end", "inherited ...") into a DfmObject tree.
// A malformed text raises EDefinitionError naming the definition and the line.
class DfmParser
{
public:
    static DfmObject parse(const QString &text, const QString &definitionName);
};
