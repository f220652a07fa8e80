// Application descriptors through the ODBC descriptor calls: field tables with their errors,
// records made and dropped by binding, counts and holes, SQLGetDescRec and SQLSetDescRec,
// row positioning, change counts, copies between explicit and implicit descriptors, and the
// explicit descriptor's listeners.

#include "ODBC/Descriptor/AppDescriptor.h"

#include "ODBC/DescriptorTestSupport.h"
#include "Support/TypedDataWrapper/SqlCData.h"

#include <gmock/gmock.h>

#include <cstring>
#include <vector>

using namespace Talvo::ODBC;
using namespace Talvo::Support;
using namespace TalvoTest;
using ::testing::HasSubstr;

namespace
{
    // Drives application descriptors as an ODBC application would: a field write or a column
    // binding goes in, and the effect is read back through getters, return codes and diagnostic
    // text. The tests work on m_ard, m_apd and m_explicit from the base fixture, which differ in
    // their treatment of record 0 and of listeners. Records come into being when they are written
    // or bound, so a number below the count may be a hole with no record behind it, and much of
    // the code probes that difference. Within a test the order of calls matters, because later
    // expectations build on the records, counts and bindings left by earlier lines.
    class AppDescriptorTest : public DescriptorTest
    {
    };

    // Counts the drop notices it receives, so that a test can tell one notice from none or from
    // two.
    class RecordingListener : public IDescriptorListener
    {
    public:
        // Unregisters from inside the callback, which means the descriptor's set of listeners
        // changes while it is still telling them. A descriptor must tolerate that during its own
        // teardown.
        void DropDescriptor(Descriptor* in_descriptor) override
        {
            ++m_drops;
            in_descriptor->UnregisterListener(this);
        }
        int m_drops = 0;
    };
}

// Reads a descriptor before anything is written to it. The ARD and the explicit descriptor start
// with a record 0 for bookmarks although their count is 0, so the count does not include that
// record.
TEST_F(AppDescriptorTest, NewDescriptorsHoldTheirDefaults)
{
    EXPECT_EQ(0, Get16(*m_ard, 0, SQL_DESC_COUNT));
    EXPECT_EQ(1, Get64(*m_ard, 0, SQL_DESC_ARRAY_SIZE));
    EXPECT_EQ(SQL_DESC_ALLOC_AUTO, Get16(*m_ard, 0, SQL_DESC_ALLOC_TYPE));
    EXPECT_EQ(SQL_DESC_ALLOC_USER, Get16(*m_explicit, 0, SQL_DESC_ALLOC_TYPE));
    EXPECT_TRUE(m_ard->DynamicHasRecord(0));
    EXPECT_TRUE(m_explicit->DynamicHasRecord(0));
    EXPECT_FALSE(m_apd->DynamicHasRecord(0));
    // The bookmark record of an ARD reads the default type.
    EXPECT_EQ(SQL_C_DEFAULT, Get16(*m_ard, 0, SQL_DESC_TYPE));
    EXPECT_EQ(SQL_C_DEFAULT, Get16(*m_ard, 0, SQL_DESC_CONCISE_TYPE));
    EXPECT_EQ(0, Get16(*m_ard, 0, SQL_DESC_DATETIME_INTERVAL_CODE));

    // The APD has no record 0: reading it is 07009, writing it does nothing.
    talvo_int16 type = 0;
    // Reads and writes of record 0 differ on the APD: the read fails, while the write below
    // reports success and still makes no record and leaves the count at 0.
    EXPECT_EQ(SQL_ERROR, m_apd->SQLGetDescFieldW(0, SQL_DESC_TYPE, &type, 0, nullptr));
    EXPECT_THAT(Diag(*m_apd), HasSubstr("07009"));
    EXPECT_EQ(SQL_SUCCESS, m_apd->SQLSetDescFieldW(0, SQL_DESC_TYPE, P(SQL_C_LONG), 0));
    EXPECT_FALSE(m_apd->DynamicHasRecord(0));
    EXPECT_EQ(0, Get16(*m_apd, 0, SQL_DESC_COUNT));
}

// Runs one field write per row and compares the return code and the diagnostic. The rows pair
// limits where they can: encoding 140 is taken and 141 refused, count 0 is taken and -1 refused.
TEST_F(AppDescriptorTest, FieldWritesAndTheirRefusals)
{
    // The two rows "without a code" fail because SQL_INTERVAL and SQL_DATETIME are only families:
    // on a new record no subcode has been set, so no concise type can be derived from them.
    // TypeFieldsFollowOneAnother shows the order that works, code first and type second.
    const struct Case
    {
        const char* m_name;
        SQLSMALLINT m_rec;
        SQLSMALLINT m_field;
        talvo_intnative m_value;
        SQLRETURN m_expected;
        const char* m_diag;
    } cases[] = {
        {"radix is read-only", 1, SQL_DESC_NUM_PREC_RADIX, 10, SQL_ERROR, "HY091 The descriptor field is read-only."},
        {"allocation type is read-only", 0, SQL_DESC_ALLOC_TYPE, 2, SQL_ERROR, "HY091 The descriptor field is read-only."},
        {"no rows-processed field", 0, SQL_DESC_ROWS_PROCESSED_PTR, 0, SQL_ERROR, "HY091 Invalid descriptor field identifier."},
        {"no nullability", 1, SQL_DESC_NULLABLE, 0, SQL_ERROR, "HY091 Invalid descriptor field identifier."},
        {"unknown number", 1, 4242, 0, SQL_ERROR, "HY091 Invalid descriptor field identifier."},
        {"maximum scale is custom", 1, SQL_DESC_MAXIMUM_SCALE, 0, SQL_ERROR, "HY091 Invalid descriptor field identifier."},
        {"unknown concise type", 1, SQL_DESC_CONCISE_TYPE, 4242, SQL_ERROR, "HY021 Illegal concise type in the descriptor record."},
        {"unknown verbose type", 1, SQL_DESC_TYPE, 4242, SQL_ERROR, "HY021 Illegal type in the descriptor record."},
        {"interval without a code", 1, SQL_DESC_TYPE, SQL_INTERVAL, SQL_ERROR, "HY021 The record's interval code"},
        {"datetime without a code", 1, SQL_DESC_TYPE, SQL_DATETIME, SQL_ERROR, "HY021 The record's datetime code"},
        {"negative record", -1, SQL_DESC_TYPE, SQL_C_LONG, SQL_ERROR, "07009 Invalid descriptor index."},
        {"negative count", 0, SQL_DESC_COUNT, -1, SQL_ERROR, "07009 Illegal argument."},
        {"zero count", 0, SQL_DESC_COUNT, 0, SQL_SUCCESS, ""},
        {"concise type", 1, SQL_DESC_CONCISE_TYPE, SQL_C_SLONG, SQL_SUCCESS, ""},
        {"encoding at the top", 1, DESC_FIELD_BUFFER_ENCODING, 140, SQL_SUCCESS, ""},
        {"encoding past the top", 1, DESC_FIELD_BUFFER_ENCODING, 141, SQL_ERROR, "HY024 The buffer encoding is not a known encoding."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        // A new descriptor for each row keeps a record or type left by one case from changing the
        // outcome of the next. AutoPtr releases it at the end of the iteration.
        AutoPtr<AppDescriptor> ard(static_cast<AppDescriptor*>(ExplicitAppDescriptor::Make(*m_connection)));
        EXPECT_EQ(c.m_expected, ard->SQLSetDescFieldW(c.m_rec, c.m_field, P(c.m_value), 0));
        // The expected text may be just the start of the message. In the success rows the return
        // code decides, since an empty string is contained in any text.
        EXPECT_THAT(Diag(*ard), HasSubstr(c.m_diag));
    }
}

// Separates the three answers a read can give for a record that is not there: defaults for a hole,
// SQL_NO_DATA past the count, and an error for a negative number.
TEST_F(AppDescriptorTest, ReadsPastTheRecordsAndIntoHoles)
{
    SQLLEN indicator = 0;
    // Writing a single field of record 2 is enough to create it and raise the count to 2, which
    // leaves record 1 as the hole.
    ASSERT_EQ(SQL_SUCCESS, m_ard->SQLSetDescFieldW(2, SQL_DESC_INDICATOR_PTR, &indicator, 0));
    talvo_int16 type = 0;
    // Record 1 is a hole: default values. Record 3 is past the end: no data, no record.
    EXPECT_EQ(SQL_C_DEFAULT, Get16(*m_ard, 1, SQL_DESC_TYPE));
    EXPECT_EQ(SQL_NO_DATA, m_ard->SQLGetDescFieldW(3, SQL_DESC_TYPE, &type, 0, nullptr));
    // SQL_NO_DATA is not an error, so it must come without a diagnostic.
    EXPECT_EQ("", Diag(*m_ard));
    EXPECT_EQ(SQL_ERROR, m_ard->SQLGetDescFieldW(-1, SQL_DESC_TYPE, &type, 0, nullptr));
    EXPECT_THAT(Diag(*m_ard), HasSubstr("07009"));
    // A pointer field reports 8 bytes and writes nothing without a buffer.
    SQLINTEGER length = 0;
    EXPECT_EQ(SQL_SUCCESS, m_ard->SQLGetDescFieldW(0, SQL_DESC_ARRAY_STATUS_PTR, nullptr, 0, &length));
    EXPECT_EQ(8, length);
}

// Concise type, verbose type and subcode describe one thing in three fields, so writing one has to
// keep the other two in step.
TEST_F(AppDescriptorTest, TypeFieldsFollowOneAnother)
{
    // The concise type alone is enough: SQL_C_TYPE_TIMESTAMP splits into the family SQL_DATETIME
    // and the subcode SQL_CODE_TIMESTAMP.
    EXPECT_EQ(SQL_SUCCESS, m_ard->SQLSetDescFieldW(1, SQL_DESC_CONCISE_TYPE, P(SQL_C_TYPE_TIMESTAMP), 0));
    EXPECT_EQ(SQL_DATETIME, Get16(*m_ard, 1, SQL_DESC_TYPE));
    EXPECT_EQ(SQL_CODE_TIMESTAMP, Get16(*m_ard, 1, SQL_DESC_DATETIME_INTERVAL_CODE));

    // The code has to be written before the family. With 3 already stored, SQL_INTERVAL resolves
    // to SQL_C_INTERVAL_DAY; the other way round the type write is refused with HY021.
    EXPECT_EQ(SQL_SUCCESS, m_ard->SQLSetDescFieldW(2, SQL_DESC_DATETIME_INTERVAL_CODE, P(3), 0));
    EXPECT_EQ(SQL_SUCCESS, m_ard->SQLSetDescFieldW(2, SQL_DESC_TYPE, P(SQL_INTERVAL), 0));
    EXPECT_EQ(SQL_C_INTERVAL_DAY, Get16(*m_ard, 2, SQL_DESC_CONCISE_TYPE));
    EXPECT_EQ(SQL_INTERVAL, Get16(*m_ard, 2, SQL_DESC_TYPE));

    // SQLSetDescRec: a datetime subtype names the concise type; a bad one is refused.
    EXPECT_EQ(SQL_SUCCESS, m_ard->SQLSetDescRec(3, SQL_DATETIME, SQL_CODE_TIME, 0, 0, 0, nullptr, nullptr, nullptr));
    EXPECT_EQ(SQL_C_TYPE_TIME, Get16(*m_ard, 3, SQL_DESC_CONCISE_TYPE));
    // Datetime subcodes run from 1 to 3 (date, time, timestamp), so 4 is the first one too high.
    EXPECT_EQ(SQL_ERROR, m_ard->SQLSetDescRec(3, SQL_DATETIME, 4, 0, 0, 0, nullptr, nullptr, nullptr));
    EXPECT_EQ("HY021 Invalid datetime subcode.", Diag(*m_ard));
    // Interval subcodes end at 13, minute to second, so 14 is the first one too high.
    EXPECT_EQ(SQL_ERROR, m_ard->SQLSetDescRec(3, SQL_INTERVAL, 14, 0, 0, 0, nullptr, nullptr, nullptr));
    EXPECT_EQ("HY021 Invalid interval subcode.", Diag(*m_ard));
}

// The bind type is a 32-bit quantity although the value arrives in a pointer-sized argument.
// Storing or returning more than four bytes would overrun an application's 32-bit variable.
TEST_F(AppDescriptorTest, BindTypeTravelsAsThirtyTwoBits)
{
    // Bit 40 lies outside the low 32 bits, so it must vanish and leave 24.
    const talvo_uintnative value = (talvo_uintnative(1) << 40) | 24;
    ASSERT_EQ(SQL_SUCCESS, m_ard->SQLSetDescFieldW(0, SQL_DESC_BIND_TYPE, reinterpret_cast<SQLPOINTER>(value), 0));
    // The middle element is the output buffer and its neighbours are guards. An eight-byte write
    // to guarded[1] would spill into guarded[2] and change its pattern.
    talvo_uint32 guarded[3] = {0xAAAAAAAA, 0xAAAAAAAA, 0xAAAAAAAA};
    SQLINTEGER length = 0;
    ASSERT_EQ(SQL_SUCCESS, m_ard->SQLGetDescFieldW(0, SQL_DESC_BIND_TYPE, &guarded[1], 0, &length));
    EXPECT_EQ(24u, guarded[1]);
    EXPECT_EQ(4, length);
    EXPECT_EQ(0xAAAAAAAAu, guarded[0]);
    EXPECT_EQ(0xAAAAAAAAu, guarded[2]);
    talvo_int64 header = 0;
    // The internal getter fills a 64-bit variable, and it too yields 24. The upper bits are
    // therefore already gone from the stored value and are not merely cut off by the ODBC read.
    m_ard->GetHeaderField(SQL_DESC_BIND_TYPE, &header, nullptr);
    EXPECT_EQ(24, header);
}

// Follows the count through binding, filling holes, shrinking and growing. The count is the
// highest record number, not the number of records that exist.
TEST_F(AppDescriptorTest, BindingMakesRecordsAndCountsFollow)
{
    talvo_int32 buffer[4] = {};
    SQLLEN indicator = 0;
    // Binding column 3 first makes the count 3 with holes at 1 and 2. The contiguous run is
    // counted from record 1, so it is 0 and the sequence check throws.
    m_ard->SqlBindCol(3, SQL_C_SLONG, buffer, sizeof(buffer), &indicator, &indicator);
    EXPECT_EQ(3, Get16(*m_ard, 0, SQL_DESC_COUNT));
    EXPECT_FALSE(m_ard->DynamicHasRecord(1));
    EXPECT_FALSE(m_ard->DynamicHasRecord(2));
    EXPECT_EQ(0, m_ard->GetNumContiguousBoundRecords());
    EXPECT_THROW(m_ard->CheckSequentialRecords(3), ErrorException);

    m_ard->SqlBindCol(1, SQL_C_SLONG, buffer, 0, nullptr, nullptr);
    m_ard->SqlBindCol(2, SQL_C_SLONG, buffer, 0, nullptr, nullptr);
    EXPECT_EQ(3, m_ard->GetNumContiguousBoundRecords());
    // A column number beyond what SQL_DESC_COUNT can hold is refused, not counted negative.
    EXPECT_THROW(m_ard->SqlBindCol(40000, SQL_C_SLONG, buffer, 0, nullptr, nullptr), ErrorException);
    EXPECT_EQ(3, Get16(*m_ard, 0, SQL_DESC_COUNT));
    EXPECT_NO_THROW(m_ard->CheckSequentialRecords(3));

    // A smaller count destroys the records above it and raises their change counts.
    const talvo_uint64 before = m_ard->GetRecordChangeCounts()[3];
    ASSERT_EQ(SQL_SUCCESS, m_ard->SQLSetDescFieldW(0, SQL_DESC_COUNT, P(1), 0));
    EXPECT_FALSE(m_ard->DynamicHasRecord(2));
    EXPECT_FALSE(m_ard->DynamicHasRecord(3));
    EXPECT_LT(before, m_ard->GetRecordChangeCounts()[3]);
    // A larger one creates nothing: record 4 is a hole, record 6 is past the end.
    ASSERT_EQ(SQL_SUCCESS, m_ard->SQLSetDescFieldW(0, SQL_DESC_COUNT, P(5), 0));
    // Growing from 1 to 5 only moves the boundary: records 2 to 5 are holes that read as defaults,
    // and SQL_NO_DATA begins at 6.
    EXPECT_FALSE(m_ard->DynamicHasRecord(4));
    EXPECT_EQ(SQL_C_DEFAULT, Get16(*m_ard, 4, SQL_DESC_TYPE));
    talvo_int16 type = 0;
    EXPECT_EQ(SQL_NO_DATA, m_ard->SQLGetDescFieldW(6, SQL_DESC_TYPE, &type, 0, nullptr));
}

// An execution with a marker that has no bound record names that parameter, the first one
// missing: past the count or in a hole.
TEST_F(AppDescriptorTest, ExecutionNamesTheFirstParameterNotBound)
{
    const struct
    {
        std::vector<unsigned short> bound;
        unsigned short markers;
        const char* diagnostic;
    } cases[] = {
        {{}, 1, "07002 Parameter 1 has no value bound"},
        {{1}, 2, "07002 Parameter 2 has no value bound"},
        {{2, 3}, 3, "07002 Parameter 1 has no value bound"},
        {{1, 3}, 3, "07002 Parameter 2 has no value bound"},
        {{1, 2, 3}, 2, ""},
    };
    talvo_int32 buffer = 0;
    for (const auto& c : cases)
    {
        // The cases share m_apd, so a count of 0 drops the records bound by the previous one.
        ASSERT_EQ(SQL_SUCCESS, m_apd->SQLSetDescFieldW(0, SQL_DESC_COUNT, P(0), 0));
        for (const unsigned short number : c.bound)
        {
            m_apd->SqlBindCol(number, SQL_C_SLONG, &buffer, 0, nullptr, nullptr);
        }
        // Old diagnostics have to go, otherwise a case that expects none would read the text of
        // the case before it.
        m_apd->GetDiagManager()->Clear();
        try
        {
            m_apd->CheckSequentialRecords(c.markers);
        }
        catch (const ErrorException& e)
        {
            // The check reports by throwing. Posting the exception to the descriptor's diagnostics
            // turns it into the state and message text that Diag reads.
            m_apd->GetDiagManager()->PostError(e);
        }
        const std::string diagnostic = Diag(*m_apd);
        EXPECT_EQ(c.diagnostic, diagnostic.substr(0, std::strlen(c.diagnostic)))
            << c.markers << " markers: " << diagnostic;
        // The comparison above looks only at a prefix, and an empty prefix matches everything.
        // This line is what makes the last case fail if a diagnostic was posted.
        EXPECT_EQ(std::string(c.diagnostic).empty(), diagnostic.empty()) << diagnostic;
    }
}

// After a drop the count falls to the highest record that still exists. From records 1, 2 and 5,
// dropping 5 gives 2 and not 4, because 3 and 4 were holes. Dropping 1 leaves 2 in place, and
// dropping 2 then gives 0.
TEST_F(AppDescriptorTest, DroppingRecordsLowersTheCount)
{
    talvo_int32 buffer = 0;
    for (unsigned short column : {1, 2, 5})
    {
        m_apd->SqlBindCol(column, SQL_C_SLONG, &buffer, 0, nullptr, nullptr);
    }
    m_apd->DropRecord(5);
    EXPECT_EQ(2, Get16(*m_apd, 0, SQL_DESC_COUNT));
    m_apd->DropRecord(1);
    EXPECT_EQ(2, Get16(*m_apd, 0, SQL_DESC_COUNT));
    m_apd->DropRecord(2);
    EXPECT_EQ(0, Get16(*m_apd, 0, SQL_DESC_COUNT));
    // Dropping a record that does not exist is harmless and leaves the count alone.
    m_apd->DropRecord(7);
    EXPECT_EQ(0, Get16(*m_apd, 0, SQL_DESC_COUNT));
}

// Two effects of a field write are kept apart here: clearing the data pointer, and raising the
// descriptor's change count. A field may do both, only the first, or neither.
TEST_F(AppDescriptorTest, SettingAFieldUnbindsTheBuffer)
{
    talvo_int32 buffer = 0;
    SQLLEN indicator = 0;
    m_ard->SqlBindCol(1, SQL_C_SLONG, &buffer, 0, &indicator, &indicator);
    // The baseline is taken after the binding, so the comparisons below measure the field writes
    // alone.
    const talvo_uint64 changes = m_ard->GetChangeCount();

    // The same concise type again unbinds but counts no change.
    ASSERT_EQ(SQL_SUCCESS, m_ard->SQLSetDescFieldW(1, SQL_DESC_CONCISE_TYPE, P(SQL_C_SLONG), 0));
    EXPECT_EQ(nullptr, m_ard->GetRecord(1)->GetSqlCData().GetDataPointer());
    EXPECT_EQ(changes, m_ard->GetChangeCount());
    // The pointer fields neither unbind nor count.
    ASSERT_EQ(SQL_SUCCESS, m_ard->SQLSetDescFieldW(1, SQL_DESC_DATA_PTR, &buffer, 0));
    ASSERT_EQ(SQL_SUCCESS, m_ard->SQLSetDescFieldW(1, SQL_DESC_INDICATOR_PTR, nullptr, 0));
    EXPECT_EQ(&buffer, m_ard->GetRecord(1)->GetSqlCData().GetDataPointer());
    EXPECT_EQ(changes, m_ard->GetChangeCount());
    // A new precision unbinds and counts.
    ASSERT_EQ(SQL_SUCCESS, m_ard->SQLSetDescFieldW(1, SQL_DESC_PRECISION, P(5), 0));
    EXPECT_EQ(nullptr, m_ard->GetRecord(1)->GetSqlCData().GetDataPointer());
    EXPECT_EQ(changes + 1, m_ard->GetChangeCount());
}

// A precision is not judged when it is written, since the record may still be incomplete. Here -3
// is stored successfully, and the later write of the data pointer runs the check, fails with HY104
// and leaves the buffer unbound.
TEST_F(AppDescriptorTest, NumericPrecisionIsCheckedWhenTheBufferIsBound)
{
    SQL_NUMERIC_STRUCT value{};
    ASSERT_EQ(SQL_SUCCESS, m_ard->SQLSetDescFieldW(1, SQL_DESC_CONCISE_TYPE, P(SQL_C_NUMERIC), 0));
    ASSERT_EQ(SQL_SUCCESS, m_ard->SQLSetDescFieldW(1, SQL_DESC_PRECISION, P(-3), 0));
    EXPECT_EQ(SQL_ERROR, m_ard->SQLSetDescFieldW(1, SQL_DESC_DATA_PTR, &value, 0));
    EXPECT_THAT(Diag(*m_ard), HasSubstr("HY104"));
    EXPECT_EQ(nullptr, m_ard->GetRecord(1)->GetSqlCData().GetDataPointer());
}

// An application record has neither a name nor nullability, so those outputs must keep what the
// caller put there.
TEST_F(AppDescriptorTest, GetDescRecLeavesNameAndNullabilityAlone)
{
    m_ard->SqlBindCol(1, SQL_C_CHAR, nullptr, 40, nullptr, nullptr);
    SQLWCHAR name[4] = {'x', 'y', 0, 0};
    // The starting values are chosen to expose writes: 77 must survive in nameLength and nullable,
    // while subType must go from 5 to 0 because SQL_C_CHAR has no subcode.
    SQLSMALLINT nameLength = 77, type = 0, subType = 5, precision = 9, scale = 9, nullable = 77;
    SQLLEN length = 0;
    ASSERT_EQ(SQL_SUCCESS, m_ard->SQLGetDescRecW(1, name, 4, &nameLength, &type, &subType, &length, &precision, &scale,
                                                &nullable));
    EXPECT_EQ(SQL_C_CHAR, type);
    EXPECT_EQ(0, subType);
    EXPECT_EQ(40, length);
    EXPECT_EQ('x', name[0]);
    EXPECT_EQ(77, nameLength);
    EXPECT_EQ(77, nullable);
    // The count is 1, so record 2 is past the end and gives SQL_NO_DATA. Record 0 of the APD is an
    // error instead, because it can never exist there.
    EXPECT_EQ(SQL_NO_DATA, m_ard->SQLGetDescRecW(2, name, 4, &nameLength, &type, &subType, &length, &precision,
                                                 &scale, &nullable));
    EXPECT_EQ(SQL_ERROR, m_apd->SQLGetDescRecW(0, name, 4, &nameLength, &type, &subType, &length, &precision, &scale,
                                              &nullable));
    EXPECT_EQ("07009 Bookmark columns are not supported.", Diag(*m_apd));
}

// Checks the offsets for a one-based row number on top of a bind offset of 100. Column-wise, data
// advances by the element size and lengths by 8 bytes: row 3 of 10-byte text is at 100 + 2 * 10 =
// 120 with its length at 100 + 2 * 8 = 116. Row-wise, both advance by the row size held in the
// bind type: 100 + 2 * 48 = 196.
TEST_F(AppDescriptorTest, RowPositionInBoundArrays)
{
    const struct Case
    {
        const char* m_name;
        talvo_int16 m_cType;
        SQLLEN m_bufferLength;
        talvo_int64 m_bindType;
        talvo_uint64 m_row;
        talvo_int64 m_dataOffset;
        talvo_int64 m_lengthOffset;
    } cases[] = {
        {"column-wise fixed", SQL_C_SLONG, 0, SQL_BIND_BY_COLUMN, 3, 108, 116},
        {"column-wise text", SQL_C_CHAR, 10, SQL_BIND_BY_COLUMN, 3, 120, 116},
        {"column-wise first row", SQL_C_CHAR, 10, SQL_BIND_BY_COLUMN, 1, 100, 100},
        {"row-wise", SQL_C_CHAR, 10, 48, 3, 196, 196},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        // A null buffer is enough, as only offsets are computed and no data is touched. For
        // SQL_C_SLONG the buffer length of 0 plays no part; the step is the type's own 4 bytes,
        // giving 108 for row 3.
        m_ard->SqlBindCol(1, c.m_cType, nullptr, c.m_bufferLength, nullptr, nullptr);
        // SetHeaderField takes the address of the value, so the constant from the table is copied
        // into a local first.
        talvo_int64 bindType = c.m_bindType;
        m_ard->SetHeaderField(SQL_DESC_BIND_TYPE, &bindType);
        m_ard->SetBindOffset(100);
        AppDescriptorRecord& record = *m_ard->GetRecord(1);
        record.SetOffset(c.m_row);
        EXPECT_EQ(c.m_dataOffset, record.GetSqlCData().GetOffset());
        EXPECT_EQ(c.m_lengthOffset, record.GetLengthOffset());
        // The fetch offset is the bind offset alone and does not move with the row.
        EXPECT_EQ(100, record.GetFetchOffset());
    }
}

// A copy replaces the header fields and the whole set of records in the target. The pointers are
// copied as addresses, so both descriptors then refer to the same application buffers.
TEST_F(AppDescriptorTest, CopyBetweenExplicitAndImplicit)
{
    talvo_int32 first = 0;
    char second[16] = {};
    SQLLEN indicators[2] = {};
    SQLUSMALLINT status[4] = {};
    // Columns 1 and 3 are bound and 2 is skipped, to show that a hole arrives as a hole and not as
    // a record full of defaults.
    m_ard->SqlBindCol(1, SQL_C_SLONG, &first, 0, &indicators[0], &indicators[0]);
    m_ard->SqlBindCol(3, SQL_C_CHAR, second, sizeof(second), &indicators[1], &indicators[1]);
    talvo_uint64 arraySize = 4;
    m_ard->SetHeaderField(SQL_DESC_ARRAY_SIZE, &arraySize);
    m_ard->SetHeaderField(SQL_DESC_ARRAY_STATUS_PTR, status);

    ASSERT_EQ(SQL_SUCCESS, m_explicit->SQLCopyDesc(m_ard.Get()));
    EXPECT_EQ(3, Get16(*m_explicit, 0, SQL_DESC_COUNT));
    EXPECT_EQ(4, Get64(*m_explicit, 0, SQL_DESC_ARRAY_SIZE));
    EXPECT_EQ(reinterpret_cast<talvo_int64>(status), Get64(*m_explicit, 0, SQL_DESC_ARRAY_STATUS_PTR));
    EXPECT_TRUE(m_explicit->DynamicHasRecord(1));
    EXPECT_FALSE(m_explicit->DynamicHasRecord(2));
    EXPECT_EQ(SQL_C_CHAR, Get16(*m_explicit, 3, SQL_DESC_CONCISE_TYPE));
    EXPECT_EQ(16, Get64(*m_explicit, 3, SQL_DESC_OCTET_LENGTH));
    EXPECT_EQ(reinterpret_cast<talvo_int64>(second), Get64(*m_explicit, 3, SQL_DESC_DATA_PTR));
    EXPECT_EQ(reinterpret_cast<talvo_int64>(&indicators[1]), Get64(*m_explicit, 3, SQL_DESC_INDICATOR_PTR));
    // The copy is the explicit descriptor's own: a later change of the source leaves it alone.
    m_ard->DropRecord(3);
    EXPECT_TRUE(m_explicit->DynamicHasRecord(3));

    // An empty source empties the target; a copy onto itself changes nothing.
    ASSERT_EQ(SQL_SUCCESS, m_explicit->SQLCopyDesc(m_explicit.Get()));
    EXPECT_EQ(3, Get16(*m_explicit, 0, SQL_DESC_COUNT));
    ASSERT_EQ(SQL_SUCCESS, m_explicit->SQLCopyDesc(m_apd.Get()));
    EXPECT_EQ(0, Get16(*m_explicit, 0, SQL_DESC_COUNT));
    EXPECT_FALSE(m_explicit->DynamicHasRecord(1));
}

// Listeners hear of the explicit descriptor's end once each, however often they registered: first
// is registered twice and counts 1, while second has withdrawn and counts 0.
TEST_F(AppDescriptorTest, ExplicitDescriptorTellsItsListeners)
{
    RecordingListener first;
    RecordingListener second;
    m_explicit->RegisterListener(&first);
    m_explicit->RegisterListener(&first);
    m_explicit->RegisterListener(&second);
    m_explicit->UnregisterListener(&second);
    // Letting go of the fixture's pointer ends the descriptor inside the test, while both
    // listeners on the stack are still alive to be called.
    m_explicit.Attach(nullptr);
    EXPECT_EQ(1, first.m_drops);
    EXPECT_EQ(0, second.m_drops);
    // Implicit descriptors keep no listeners.
    EXPECT_THROW(m_ard->RegisterListener(&first), ErrorException);
}
