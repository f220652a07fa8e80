#include "SQLEngine/Parser/PSSqlSyntax.h"

namespace Talvo
{
namespace SQLEngine
{
#define PS_DEFINE_SQL_SYNTAX_STRING(name, text)         \
    const Support::talvo_wstring& name()                \
    {                                                   \
        static const Support::talvo_wstring s_text(text); \
        return s_text;                                  \
    }
PS_SQL_SYNTAX_STRINGS(PS_DEFINE_SQL_SYNTAX_STRING)
#undef PS_DEFINE_SQL_SYNTAX_STRING

static_assert(177 == PS_SQL_SYNTAX_STRING_COUNT, "the shared strings");
}
}
