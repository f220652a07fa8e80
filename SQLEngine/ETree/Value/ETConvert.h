#pragma once
// Converts the value of its operand, read in the operand's type, into the type of the reader's
// buffer.

#include "SQLEngine/ETree/ETUnaryExprT.h"
#include "SQLEngine/ETree/ETValueConverter.h"
#include "SQLEngine/ETree/ETValueExpr.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETConvert : public ETUnaryExprT<ETValueExpr, ETValueExpr, Support::SharedPtr<ETValueExpr>>
    {
    public:
        /// in_operand's values have in_source; the node's have in_target. Both metadata are copied;
        /// the listener and the connection are not owned. A null operand raises
        /// SEInvalidArgumentException.
        ETConvert(const Support::SqlTypeMetadata& in_target, Support::SharedPtr<ETValueExpr> in_operand,
                  const Support::SqlTypeMetadata& in_source, Support::IWarningListener& in_listener,
                  DSI::IConnection& in_connection);

        ~ETConvert() override;

        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_CONVERT; }

        Support::talvo_wstring GetLogString() const override;

        void Open() override { m_operand->Open(); }

        void Close() override { m_operand->Close(); }

        bool IsOpen() override { return m_operand->IsOpen(); }

        void Reset() override { m_operand->Reset(); }

        /// The operand's value converted into the request's buffer; a DEFAULT marker passes on
        /// unconverted.
        bool RetrieveData(Support::DataRequest& io_request) override;

        const Support::SqlTypeMetadata& GetTargetMetadata() const { return *m_target; }

    private:
        Support::AutoPtr<Support::SqlTypeMetadata> m_target;
        Support::AutoPtr<Support::SqlTypeMetadata> m_source;
        ETValueConverter m_converter;
    };
}
}
