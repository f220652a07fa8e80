/*
 * Reads each converted column in two stages: the operand fills a request that belongs to the
 * column's converter, and the converter then writes the result into the caller's request. Columns
 * without a converter go straight to the operand. The constructor builds the two parallel lists
 * that RetrieveData indexes by column.
 */
#include "SQLEngine/ETree/Relational/ETRelationalConvert.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/ETNodeVisitor.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

namespace Talvo
{
namespace SQLEngine
{
ETRelationalConvert::ETRelationalConvert(const std::vector<const Support::SqlTypeMetadata*>& in_metadata,
                                         Support::AutoPtr<ETRelationalExpr> in_operand,
                                         Support::IWarningListener* in_listener, DSI::IConnection* in_connection)
    : ETUnaryRelationalExpr(std::move(in_operand))
{
    TALVO_ASSERT(!in_metadata.empty());
    for (const Support::SqlTypeMetadata* metadata : in_metadata)
    {
        if (nullptr == metadata)
        {
            // Both lists get a null so that positions keep matching column numbers: entries {A,
            // null, B} leave B's converter at index 2.
            m_metadata.push_back(nullptr);
            m_converters.push_back(nullptr);
            continue;
        }
        Support::AutoPtr<Support::SqlTypeMetadata> copy = metadata->Clone();
        m_metadata.TakeOwnership(copy);
        // The converter is built on the copy just stored in this node, not on the caller's
        // metadata.
        m_converters.push_back(new ETValueConverter(*m_metadata[m_metadata.size() - 1], in_listener, in_connection));
    }
}

ETRelationalConvert::~ETRelationalConvert() {}

void ETRelationalConvert::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitRelationalConvert(this);
}

Support::talvo_wstring ETRelationalConvert::GetLogString() const
{
    return Support::talvo_wstring(L"ETRelationalConvert");
}

bool ETRelationalConvert::RetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request)
{
    if (in_column >= m_converters.size())
    {
        SE_THROW_INVALID_ARG();
    }
    ETValueConverter* converter = m_converters[in_column];
    if (nullptr == converter)
    {
        return m_operand->RetrieveData(in_column, io_request);
    }
    // The operand must fill the converter's request before Convert runs; the caller's offset and
    // maximum size are handed to PrepareRead, and the operand's "more" answer is returned
    // unchanged.
    const bool more =
        m_operand->RetrieveData(in_column, converter->PrepareRead(io_request.GetOffset(), io_request.GetMaxSize()));
    converter->Convert(*io_request.GetSqlData());
    return more;
}
}
}
