// Feeds arbitrary bytes to the reader of OpenID Connect discovery documents, which come from the
// discovery endpoint. Beyond crashes and sanitizer reports (deep nesting included) it checks that
// a document read as valid gave both endpoints as they stand in it.

#include "Fenro/Core/FenroOIDCDiscoveryDocument.h"
#include "fuzz/FuzzFormattingLogger.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* in_data, size_t in_size)
{
    const std::string document(reinterpret_cast<const char*>(in_data), in_size);
    TalvoFuzz::FormattingLogger log;
    std::string authorization;
    std::string token;
    if (Talvo::Fenro::ParseOIDCDiscoveryDocument(document, log, authorization, token))
    {
        // Each endpoint's text stands in the document; an escape anywhere in the document may
        // have made it, so only documents without a backslash are checked.
        const bool isWithoutEscapes = (std::string::npos == document.find('\\'));
        for (const std::string* endpoint : { &authorization, &token })
        {
            if (isWithoutEscapes && !endpoint->empty() &&
                (std::string::npos == document.find(*endpoint)))
            {
                std::fprintf(stderr, "An endpoint that is not in the document\n");
                std::abort();
            }
        }
    }
    return 0;
}
