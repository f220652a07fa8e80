#pragma once
// Text rows read through a relation double into the engine's sort tables: columns of chosen
// types and sizes, a data-engine context over a test statement, and a count of operand moves.

#include "../ETreeTestNodes.h"
#include "../TextRowsRelation.h"

#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/EngineTestSupport.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "common/ErrorText.h"

#include <gtest/gtest.h>

#include <sqlext.h>

#include <functional>
#include <string>
#include <vector>

namespace SortTableTest
{
using namespace ETreeTest;
using Talvo::Support::AutoPtr;
using Talvo::Support::SharedPtr;

/// A relation double that counts every move it is asked for, found or not.
class CountingRelation : public TextRowsRelation
{
public:
    using TextRowsRelation::TextRowsRelation;

    /// Overrides what GetRowCount reports; the rows delivered stay as given.
    void AnnounceRowCount(talvo_uint64 in_count)
    {
        m_announced = in_count;
        m_hasAnnounced = true;
    }

    bool GetRowCount(talvo_uint64& out_count) override
    {
        if (!m_hasAnnounced)
        {
            return TextRowsRelation::GetRowCount(out_count);
        }
        out_count = m_announced;
        return true;
    }

    int m_moves = 0;

protected:
    bool DoMove(const ETMoveRequest& in_request) override
    {
        ++m_moves;
        return TextRowsRelation::DoMove(in_request);
    }

private:
    talvo_uint64 m_announced = 0;
    bool m_hasAnnounced = false;
};

/// The message of the engine's assertion that in_call fails, or "no assertion".
inline std::string AssertionOf(const std::function<void()>& in_call)
{
    try
    {
        in_call();
    }
    catch (const Support::ErrorException&)
    {
        return "an error";
    }
    catch (const std::exception& e)
    {
        return e.what();
    }
    return "no assertion";
}

class SortTableFixture : public ::testing::Test
{
protected:
    SortTableFixture() : m_engine(&m_statement), m_context((InstallValueTypes(), m_engine.GetContext())) {}

    /// A column of in_sqlType; character and binary ones hold in_octets bytes.
    void AddColumn(talvo_int16 in_sqlType, talvo_uint64 in_octets = 16) { AddColumn(m_columns, in_sqlType, in_octets); }

    void AddColumn(DSI::DSIResultSetColumns& io_columns, talvo_int16 in_sqlType, talvo_uint64 in_octets)
    {
        AutoPtr<DSI::DSIColumnMetadata> columnMetadata(new DSI::DSIColumnMetadata(SharedPtr<DSI::ICollation>()));
        AutoPtr<Support::SqlTypeMetadata> type =
            m_statement.m_engineConnection.GetSqlTypeMetadataFactory().CreateNewSqlTypeMetadata(in_sqlType);
        if (type->IsCharacterOrBinaryType())
        {
            type->SetCharacterLengthUnit(Support::CHARACTER_LENGTH_STORED_OCTETS);
            type->SetBinaryLengthUnit(Support::BINARY_LENGTH_STORED_OCTETS);
            type->SetOctetLength(in_octets);
            type->SetColumnSize(in_octets);
        }
        io_columns.AddColumn(AutoPtr<DSI::IColumn>(new DSI::DSIResultSetColumn(std::move(type), std::move(columnMetadata))));
    }

    /// The current row of a table with IResult's cell retrieval, cells joined by '/', "N" for NULL.
    template <typename TableT>
    std::string Row(TableT& io_table)
    {
        std::string row;
        for (talvo_uint16 i = 0; i < m_columns.GetColumnCount(); ++i)
        {
            AutoPtr<Support::SqlData> value =
                m_statement.m_engineConnection.GetSqlDataFactory().CreateNewSqlData(*m_columns.GetColumn(i)->GetMetadata());
            io_table.RetrieveData(i, value.Get(), 0, -1);
            row += (0 == i) ? "" : "/";
            row += value->IsNull() ? std::string("N")
                                   : std::string(static_cast<const char*>(value->GetBuffer()), value->GetLength());
        }
        return row;
    }

    /// Every row from the current position on, by next-row moves, joined by ','.
    template <typename TableT>
    std::string Rows(TableT& io_table)
    {
        std::string rows;
        while (io_table.Move(DSI::DSI_DIR_NEXT, 0))
        {
            rows += (rows.empty() ? "" : ",") + Row(io_table);
        }
        return rows;
    }

    TalvoTest::EngineTestStatement m_statement;
    TalvoTest::MemoryEngine m_engine;
    SharedPtr<DSIExtDataEngineContext> m_context;
    DSI::DSIResultSetColumns m_columns;
};
}
