/*
 * Drives column references against a fake relation whose answers reveal which column was asked and
 * how many reads came before, so a forwarded call can be told from a cached one. A reference holds
 * a relation and a column number, and reads, marks and log texts are resolved through that pair.
 * The last test covers the NULL and DEFAULT leaves, which have no relation and answer by setting a
 * state on the request.
 */
#include "ValueTestSupport.h"

#include "../InertRelation.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "SQLEngine/ETree/Value/ETColumnRef.h"
#include "SQLEngine/ETree/Value/ETDefault.h"
#include "SQLEngine/ETree/Value/ETNull.h"

#include <gtest/gtest.h>

#include <sqlext.h>

using namespace ValueTest;

namespace
{
    struct ColumnName
    {
        const char* m_catalog;
        const char* m_schema;
        const char* m_table;
        const char* m_name;
        // The single case that sets this flag expects the log text to fall back to the relation's
        // log name and the column number.
        bool m_unnamed;
    };

    // A relation whose current row holds, in each column, the column number and the number of
    // reads so far as text; it records every mark.
    class CountingRelation : public ETreeTest::InertRelation
    {
    public:
        explicit CountingRelation(const std::vector<ColumnName>& in_names) : m_columns(true)
        {
            for (const ColumnName& name : in_names)
            {
                // The metadata object is moved away when its column is made, so its fields must be
                // filled before that. Columns are numbered from 0 in the order they are added.
                AutoPtr<DSI::DSIColumnMetadata> metadata(new DSI::DSIColumnMetadata());
                metadata->m_catalogName = Support::talvo_wstring(name.m_catalog);
                metadata->m_schemaName = Support::talvo_wstring(name.m_schema);
                metadata->m_tableName = Support::talvo_wstring(name.m_table);
                metadata->m_name = Support::talvo_wstring(name.m_name);
                metadata->m_unnamed = name.m_unnamed;
                m_columns.AddColumn(AutoPtr<DSI::IColumn>(
                    new DSI::DSIResultSetColumn(MakeType(SQL_VARCHAR), std::move(metadata))));
            }
        }

        ETNodeType GetNodeType() const override { return ET_NT_TABLE; }
        Support::talvo_wstring GetLogString() const override { return Support::talvo_wstring("CountingRelation"); }
        DSI::IColumn* GetColumn(talvo_uint16 in_column) override { return m_columns.GetColumn(in_column); }
        DSI::IColumns* GetColumns() override { return &m_columns; }
        talvo_uint16 GetColumnCount() override { return m_columns.GetColumnCount(); }
        // One counter serves all columns and rises before it is used: reading column 1, column 2
        // and column 1 again gives "1:1", "2:2" and "1:3". The text is written whole on each call,
        // so the request's type must have room for it.
        bool RetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request) override
        {
            const std::string text = std::to_string(in_column) + ":" + std::to_string(++m_reads);
            Support::SqlData* data = io_request.GetSqlData();
            // The length is set before the buffer is asked for, so the pointer is fetched once the
            // value has its final size.
            data->SetLength(static_cast<talvo_uint32>(text.size()));
            std::memcpy(data->GetBuffer(), text.data(), text.size());
            return 1 == in_column;  // column 1 claims more data
        }
        // True for column 2 only, while RetrieveData is true for column 1 only; a reference that
        // returned a fixed answer would fail one of the checks.
        bool MarkCell(talvo_uint16 in_column) override
        {
            m_marks.push_back(in_column);
            return 2 == in_column;
        }

        DSI::DSIResultSetColumns m_columns;
        int m_reads = 0;
        std::vector<talvo_uint16> m_marks;
    };
}

TEST(ETColumnRefTest, ReadsAndMarksGoToItsColumnOfTheRelation)
{
    CountingRelation relation({{"", "", "t", "a", false}, {"", "", "t", "b", false}, {"", "", "t", "c", false}});
    ETColumnRef first(&relation, 1, false);
    ETColumnRef second(&relation, 2, true);
    AutoPtr<Support::SqlTypeMetadata> type = MakeType(SQL_VARCHAR);
    type->SetLength(20);
    Support::DataRequest request = MakeRequest(*type);
    EXPECT_TRUE(first.RetrieveData(request)) << "the relation's answer";
    EXPECT_EQ("1:1", Held(request));
    EXPECT_FALSE(second.RetrieveData(request));
    EXPECT_EQ("2:2", Held(request));
    EXPECT_TRUE(first.RetrieveData(request));
    EXPECT_EQ("1:3", Held(request)) << "every read asks the relation again";

    EXPECT_FALSE(first.MarkCell());
    EXPECT_TRUE(second.MarkCell());
    // The list must hold just these two entries in call order, which also shows that the reads
    // above marked nothing.
    EXPECT_EQ((std::vector<talvo_uint16>{1, 2}), relation.m_marks);

    EXPECT_EQ(&relation, first.GetRelationalExpr());
    EXPECT_EQ(2u, second.GetColumnNumber());
    EXPECT_TRUE(second.IsOuterReference());
    EXPECT_EQ(&first, first.GetAsColumnRef());
    EXPECT_EQ(ET_NT_COLUMN_REF, first.GetNodeType());
    EXPECT_TRUE(first.IsOpen());
    EXPECT_EQ(0u, first.GetChildCount());
    EXPECT_EQ("InvalidOperation", Raised([&] { first.GetChild(0); }));
    EXPECT_EQ("InvalidArgument", Raised([&] { ETColumnRef(nullptr, 0, false); }));
}

TEST(ETColumnRefTest, LogsTheColumnsQualifiedNameOrItsNumber)
{
    struct Case
    {
        ColumnName m_column;
        const char* m_logged;
    };
    const Case cases[] = {
        {{"", "", "T", "C", false}, "ETColumnRef: T.C"},
        {{"cat", "sch", "T", "C", false}, "ETColumnRef: cat.sch.T.C"},
        {{"cat", "", "", "C", false}, "ETColumnRef: cat.C"},
        {{"", "sch", "", "C", false}, "ETColumnRef: sch.C"},
        {{"", "", "", "C", false}, "ETColumnRef: C"},
        {{"", "", "T", "", true}, "ETColumnRef: CountingRelation - column #3"},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.m_logged);
        // Columns 0 to 2 are fillers named x and the case's column is number 3, so an index off by
        // one would log x.
        std::vector<ColumnName> columns(4, ColumnName{"", "", "", "x", false});
        columns[3] = test.m_column;
        CountingRelation relation(columns);
        EXPECT_EQ(test.m_logged, ETColumnRef(&relation, 3, false).GetLogString().GetAsAnsiString(Support::ENC_UTF8));
    }
    // Building the reference and logging it both run inside Raised; the absent column 0 has to
    // surface as an assertion and not as a made-up name.
    ETreeTest::ScriptedRelation noColumns;
    EXPECT_EQ("Assertion", Raised([&] { ETColumnRef(&noColumns, 0, false).GetLogString(); })) << "no such column";
}

TEST(ETColumnRefTest, NullAndDefaultMarkTheRequestAndWriteNothing)
{
    AutoPtr<Support::SqlTypeMetadata> type = MakeType(SQL_VARCHAR);
    type->SetLength(20);
    Support::DataRequest request = MakeRequest(*type);
    // A length of 3 is planted beforehand; finding it unchanged after the DEFAULT read shows that
    // the value was not touched.
    request.GetSqlData()->SetLength(3);

    ETDefault defaultValue;
    EXPECT_FALSE(defaultValue.RetrieveData(request));
    EXPECT_TRUE(request.IsDefault());
    EXPECT_FALSE(request.GetSqlData()->IsNull()) << "a default is no NULL";
    EXPECT_EQ(3u, request.GetSqlData()->GetLength());

    // The same request is used again, and DEFAULT has to come first: its check that the value is
    // not NULL would mean nothing once ETNull had set that state.
    ETNull null;
    EXPECT_FALSE(null.RetrieveData(request));
    EXPECT_TRUE(request.GetSqlData()->IsNull());

    for (ETValueExpr* leaf : std::vector<ETValueExpr*>{&defaultValue, &null})
    {
        SCOPED_TRACE(leaf->GetLogString().GetAsAnsiString(Support::ENC_UTF8));
        EXPECT_TRUE(leaf->IsOpen());
        EXPECT_EQ(0u, leaf->GetChildCount());
        EXPECT_EQ("InvalidOperation", Raised([&] { leaf->GetChild(0); }));
        EXPECT_FALSE(leaf->MarkCell());
    }
    EXPECT_EQ(ET_NT_DEFAULT, defaultValue.GetNodeType());
    EXPECT_EQ(ET_NT_NULL, null.GetNodeType());
}
