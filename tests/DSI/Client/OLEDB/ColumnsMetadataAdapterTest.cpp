#include "DSI/Client/OLEDB/ColumnsMetadataAdapter.h"

#include "DSI/Client/ColumnTestSupport.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "common/RecordingLogger.h"

#include <gtest/gtest.h>

using namespace Talvo::DSI;
using namespace Talvo::Support;
using namespace TalvoTest;

namespace
{
    /// A wrapped list of three columns A, B, C.
    class ColumnsMetadataAdapterTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            for (const char* name : {"A", "B", "C"})
            {
                m_base.AddColumn(m_maker.Column(name));
            }
        }

        AutoPtr<IColumn> Replacement(const char* in_name)
        {
            return AutoPtr<IColumn>(m_maker.Column(in_name, -7));
        }

        ColumnMaker m_maker;
        DSIResultSetColumns m_base;
    };

    std::string NameOf(const IColumn* in_column)
    {
        talvo_wstring name;
        in_column->GetName(name);
        return Narrow(name);
    }
}

TEST_F(ColumnsMetadataAdapterTest, ReplacementsStandAtTheirPositionsOnly)
{
    ColumnsMetadataAdapter adapter(&m_base);
    adapter.AddMappedColumn(1, Replacement("B1"));
    EXPECT_EQ(3, adapter.GetColumnCount());
    EXPECT_EQ(m_base.GetColumn(0), adapter.GetColumn(0));
    EXPECT_EQ("B1", NameOf(adapter.GetColumn(1)));
    EXPECT_EQ(m_base.GetColumn(2), adapter.GetColumn(2));

    // A second replacement at the same position takes the place of the first.
    adapter.AddMappedColumn(1, Replacement("B2"));
    EXPECT_EQ("B2", NameOf(adapter.GetColumn(1)));
    EXPECT_EQ(3, adapter.GetColumnCount());
    EXPECT_EQ("B", NameOf(m_base.GetColumn(1)));
}

TEST_F(ColumnsMetadataAdapterTest, BadIndexFailsAsInTheWrappedList)
{
    ColumnsMetadataAdapter adapter(&m_base);
    adapter.AddMappedColumn(0, Replacement("A1"));
    EXPECT_ANY_THROW(m_base.GetColumn(3));
    EXPECT_ANY_THROW(adapter.GetColumn(3));
}

TEST_F(ColumnsMetadataAdapterTest, LogsOnlyTheReplacementColumns)
{
    ColumnsMetadataAdapter adapter(&m_base);
    adapter.AddMappedColumn(2, Replacement("C1"));
    adapter.AddMappedColumn(0, Replacement("A1"));

    RecordingLogger logger(LOG_TRACE);
    adapter.LogColumns(&logger);
    std::string log;
    for (const std::string& record : logger.GetRecords())
    {
        log += record + "\n";
    }
    EXPECT_NE(std::string::npos, log.find("ColumnsMetadataAdapter::LogColumns: +++++ enter +++++")) << log;
    const size_t first = log.find("Name: A1");
    const size_t second = log.find("Name: C1");
    EXPECT_NE(std::string::npos, first) << log;
    EXPECT_NE(std::string::npos, second) << log;
    EXPECT_LT(first, second) << "position order";
    EXPECT_EQ(std::string::npos, log.find("Name: B\n")) << log;

    ExpectAssertion([&] { adapter.LogColumns(nullptr); }, "in_log");
}
