#pragma once
// Converts the values of some columns of its operand, each read in the type given for it, into
// the types of the reader's buffers; the other columns pass through unchanged.

#include "SQLEngine/ETree/ETValueConverter.h"
#include "SQLEngine/ETree/Relational/ETUnaryRelationalExpr.h"
#include "Support/PlatformAbstraction/AutoVector.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    class ETRelationalConvert : public ETUnaryRelationalExpr
    {
    public:
        /// One entry per output column: the type the operand's value is read in (copied), or null
        /// for a column passed through. No entries fails an assertion.
        /// The listener and the connection (not owned) may be null.
        ETRelationalConvert(const std::vector<const Support::SqlTypeMetadata*>& in_metadata,
                            Support::AutoPtr<ETRelationalExpr> in_operand, Support::IWarningListener* in_listener,
                            DSI::IConnection* in_connection);

        ~ETRelationalConvert() override;

        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_RELATIONAL_CONVERT; }

        Support::talvo_wstring GetLogString() const override;

        void Open(const Context& in_context) override { m_operand->Open(in_context); }

        bool IsOpen() override { return m_operand->IsOpen(); }

        void Close() override { m_operand->Close(); }

        void Reset() override { m_operand->Reset(); }

        /// The operand's columns: their metadata is the operand's, not the converted types.
        DSI::IColumn* GetColumn(talvo_uint16 in_column) override { return m_operand->GetColumn(in_column); }

        DSI::IColumns* GetColumns() override { return m_operand->GetColumns(); }

        talvo_uint16 GetColumnCount() override { return static_cast<talvo_uint16>(m_converters.size()); }

        bool GetRowCount(talvo_uint64& out_rowCount) override { return m_operand->GetRowCount(out_rowCount); }

        bool IsOffsetSupported() override { return m_operand->IsOffsetSupported(); }

        /// A column past the last raises SEInvalidArgumentException.
        bool RetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request) override;

        bool MarkCell(talvo_uint16) override { return false; }

    protected:
        bool DoMove(const ETMoveRequest& in_request) override { return m_operand->Move(in_request); }

    private:
        // The read types and their converters, null for a column passed through.
        Support::AutoVector<Support::SqlTypeMetadata> m_metadata;
        Support::AutoVector<ETValueConverter> m_converters;
    };
}
}
