// libFuzzer target: object text (forms and report definitions) through the reader. A malformed
// text must end in a definition error; anything else (a crash, a sanitizer report) is a fault.
#include <vcl/dfmparser_p.h>
#include <vcl/vclexception.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const DfmObject root = DfmParser::parse(text, QStringLiteral("fuzz"));
        for (const DfmProperty &property : root.properties)
            (void)property.value.describe();
    } catch (const EDefinitionError &) {
    }
    return 0;
}
