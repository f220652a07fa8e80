#pragma once
// A literal of a type the test chooses, whatever its kind and text say.

#include "SQLEngine/AETree/Value/AELiteral.h"

namespace Talvo
{
namespace SQLEngine
{
    class TypedLiteral : public AELiteral
    {
    public:
        TypedLiteral(PSLiteralType in_literalType, const Support::talvo_wstring& in_value,
                     Support::AutoPtr<Support::SqlTypeMetadata> in_metadata,
                     Support::AutoPtr<DSI::DSIColumnMetadata> in_columnMetadata = Support::AutoPtr<DSI::DSIColumnMetadata>())
            : AELiteral(in_literalType, in_value, std::move(in_metadata), std::move(in_columnMetadata))
        {
        }
    };
}
}
