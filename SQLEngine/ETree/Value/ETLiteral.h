#pragma once
// A literal of the statement: a text written into the reader's character buffer, or a value of
// another type converted from the literal's text once, when the literal is made.

#include "SQLEngine/ETree/Value/ETLeafValueExpr.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/SharedPtr.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

namespace Talvo
{
namespace Support
{
    class IWarningListener;
    class SqlData;
    class SqlTypeMetadata;
}

namespace DSI
{
    class IConnection;
}

namespace SQLEngine
{
    class ETLiteral : public ETLeafValueExpr
    {
    public:
        /// A character literal.
        explicit ETLiteral(const Support::talvo_wstring& in_text);

        /// A value of any other type, owned with its metadata.
        ETLiteral(Support::AutoPtr<Support::SqlTypeMetadata> in_metadata, Support::AutoPtr<Support::SqlData> in_value);

        ~ETLiteral() override;

        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_LITERAL; }

        Support::talvo_wstring GetLogString() const override;

        /// The value from the request's offset, at most its maximum size of character and binary
        /// values; true while more remains.
        bool RetrieveData(Support::DataRequest& io_request) override;

    private:
        Support::talvo_wstring m_text;
        Support::AutoPtr<Support::SqlTypeMetadata> m_metadata;  // of m_value
        Support::AutoPtr<Support::SqlData> m_value;             // null for a character literal
    };

    class ETLiteralFactory
    {
    public:
        /// A literal of in_metadata's type from its text. A text that does not convert raises the
        /// conversion's error; warnings go to in_listener. The connection supplies the converters.
        static Support::SharedPtr<ETValueExpr> MakeNewLiteral(const Support::talvo_wstring& in_text,
                                                              const Support::SqlTypeMetadata& in_metadata,
                                                              Support::IWarningListener& in_listener,
                                                              DSI::IConnection& in_connection);
    };
}
}
