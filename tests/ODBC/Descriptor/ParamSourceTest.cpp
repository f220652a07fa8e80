// Parameter sources over IPD records, and the IPD as the data store's parameter manager and
// modifier: what each kind of source lets the data store read and change, and the rules of the
// describe and revise callbacks.

#include "ODBC/QueryManager/ParameterTestSupport.h"

#include "ODBC/Descriptor/DataParamSource.h"
#include "ODBC/Descriptor/ImplParamSource.h"
#include "Support/Exceptions/CallbackException.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Talvo;
using namespace Talvo::DSI;
using namespace Talvo::ODBC;
using namespace Talvo::Support;
using namespace TalvoTest;

namespace
{
    /// Describes or revises parameters through the callback it is given.
    class DescribingExecutor : public TalvoTest::QueryExecutorStandIn
    {
    public:
        void PopulateParameters(IParameterManager* in_manager) override { m_populate(*in_manager); }
        // Counts the call before forwarding it, so a test can tell a skipped callback from one
        // that changed nothing.
        void UpdateParameters(IParameterModifier& in_modifier) override
        {
            ++m_updates;
            m_update(in_modifier);
        }
        talvo_uint16 GetNumParams() override { return m_count; }

        // Both callbacks do nothing by default, so a test sets only the one it needs.
        std::function<void(IParameterManager&)> m_populate = [](IParameterManager&) {};
        std::function<void(IParameterModifier&)> m_update = [](IParameterModifier&) {};
        // The number of parameters reported to the IPD. It also bounds the registration indexes:
        // with 2, the indexes 1 and 2 are accepted, 0 and 3 refused.
        talvo_uint16 m_count = 0;
        int m_updates = 0;
    };

    // Builds IPD records by number and reduces a refused call to its message key, so that a test
    // compares one string per rule.
    class ParamSourceTest : public ParameterDescriptorTest
    {
    protected:
        /// The message key of the callback error in_body raises ("" when none).
        template <typename Body>
        static std::string Refusal(Body in_body)
        {
            // Only CallbackException is turned into a key. Another exception type leaves this
            // helper and fails the test, and a body that raises nothing yields "", which matches
            // no expected key.
            try
            {
                in_body();
            }
            catch (const CallbackException& e)
            {
                return e.GetMessageKeyOrText().GetAsAnsiString(ENC_UTF8);
            }
            return "";
        }

        // Sets the type and direction through SetField, which takes the address of a 16-bit value,
        // hence the local copies. The record stays in m_ipd, and asking again for the same number
        // returns the existing record with both fields overwritten.
        ImplParamDescriptorRecord& Record(unsigned short in_number, SQLSMALLINT in_sqlType, SQLSMALLINT in_ioType)
        {
            ImplParamDescriptorRecord& record = *m_ipd->FindOrCreateRecord(in_number);
            talvo_int16 type = in_sqlType;
            record.SetField(SQL_DESC_CONCISE_TYPE, &type, SQL_IS_SMALLINT);
            talvo_int16 ioType = in_ioType;
            record.SetField(SQL_DESC_PARAMETER_TYPE, &ioType, SQL_IS_SMALLINT);
            return record;
        }
    };
}

TEST_F(ParamSourceTest, DescribingSourceWritesTheRecordAndRefusesValues)
{
    ImplParamDescriptorRecord& record = Record(1, SQL_WVARCHAR, SQL_PARAM_INPUT);
    record.SetBindingChanged(true);
    // Constructing the source moves the changed mark: the source answers true from now on, and the
    // record's own mark is cleared.
    AutoPopulateParamSource source(record);
    EXPECT_TRUE(source.HasBindingChanged());
    EXPECT_FALSE(record.HasBindingChanged());

    // The record has no separate direction for a return value here; it is stored as an output
    // parameter.
    source.SetParameterType(PARAMETER_TYPE_RETURN_VALUE);
    EXPECT_EQ(SQL_PARAM_OUTPUT, record.GetParameterType());
    // Unknown enumeration values are treated in two ways. A parameter type of 3 raises an error,
    // while a nullability of 7 is accepted and stored as SQL_NULLABLE_UNKNOWN.
    EXPECT_EQ("InvalidParameterType", Refusal([&] { source.SetParameterType(static_cast<DSIParameterType>(3)); }));
    source.SetNullable(static_cast<DSINullable>(7));
    EXPECT_EQ(SQL_NULLABLE_UNKNOWN, record.GetNullable());
    source.SetCaseSensitive(true);
    EXPECT_TRUE(source.IsCaseSensitive());
    source.SetName(talvo_wstring("amount"));
    EXPECT_EQ(talvo_wstring("amount"), source.GetName());

    // A wide type that keeps its octet length counts two bytes per UTF-16 code unit.
    record.GetMetadata().SetCharacterLengthUnit(CHARACTER_LENGTH_STORED_OCTETS);
    record.GetMetadata().SetEncoding(ENC_UTF16_LE);
    // Ten code units of two bytes give an octet length of 20, while the length itself still reads
    // 10.
    source.SetLength(10);
    EXPECT_EQ(10u, source.GetLength());
    EXPECT_EQ(20, source.GetOctetLength());

    // While parameters are being described there are no values yet, so reads for input and
    // requests for output all fail with the same key. The last entry has a block body because
    // GetInputData needs a variable to write the length to.
    for (const auto& refused : std::vector<std::function<void()>>{
             [&] { source.IsNull(); }, [&] { source.IsInputDefaultValue(); }, [&] { source.GetInputSqlData(); },
             [&] { source.GetSqlDataForOutput(); }, [&] {
                 talvo_uint32 length = 0;
                 source.GetInputData(length);
             }})
    {
        EXPECT_EQ("CannotQueryParmSrcDuringPopulate", Refusal(refused));
    }
    // Tested apart from the loop because it fails with a key of its own.
    EXPECT_EQ("PushValueStatusUnknown", Refusal([&] { source.IsPushedValue(); }));
}

TEST_F(ParamSourceTest, ExecuteSourcesAllowTheirOwnDirection)
{
    ImplParamDescriptorRecord& inOut = Record(1, SQL_INTEGER, SQL_PARAM_INPUT_OUTPUT);
    inOut.SetBindingChanged(true);
    // The second argument selects the input or output side, the third whether the source works on
    // a clone of the record. Both sources here share the one record.
    ExecuteParamSource input(inOut, true, false);
    // The input source of an input/output parameter leaves the mark for the output source.
    EXPECT_TRUE(inOut.HasBindingChanged());
    // Built second on purpose: it takes the changed mark that the input source left and clears it
    // on the record.
    ExecuteParamSource output(inOut, false, false);
    EXPECT_TRUE(output.HasBindingChanged());
    EXPECT_FALSE(inOut.HasBindingChanged());

    // A new input source holds null, for which GetInputData returns a null pointer. Once the null
    // flag is cleared, GetInputSqlData hands out the source's own data object, not a copy, as the
    // equal addresses show.
    EXPECT_TRUE(input.IsNull());
    talvo_uint32 length = 7;
    EXPECT_EQ(nullptr, input.GetInputData(length));
    input.GetSqlData().SetNull(false);
    EXPECT_EQ(&input.GetSqlData(), input.GetInputSqlData());
    EXPECT_EQ("WriteToInputParam", Refusal([&] { input.GetSqlDataForOutput(); }));
    // The marks add up on the same source. The default mark changes the write error from
    // WriteToInputParam to WriteToDefaultParam. The pushed mark then decides the read error,
    // although the default mark is still set.
    input.SetInputDefaultValue(true);
    EXPECT_EQ("WriteToDefaultParam", Refusal([&] { input.GetSqlDataForOutput(); }));
    input.SetPushedValue(true);
    EXPECT_EQ("CannotReadFromPushedParam", Refusal([&] { input.GetInputSqlData(); }));
    EXPECT_EQ("CannotSetParmSrcAttrDuringPushData", Refusal([&] { input.SetScale(2); }));

    EXPECT_EQ("CannotReadFromOutputParam", Refusal([&] { output.GetInputSqlData(); }));
    // Merely asking for the output object sets the flag, even if nothing is written to it. The
    // flag therefore has to be checked before the first request.
    EXPECT_FALSE(output.WasSqlDataForOutputRequested());
    EXPECT_EQ(&output.GetSqlData(), output.GetSqlDataForOutput());
    EXPECT_TRUE(output.WasSqlDataForOutputRequested());

    // A push source does not know whether its value was pushed, so that question raises an error,
    // as it does for the describing source. A defaulted parameter has no value to read either.
    PushParamSource pushed(inOut);
    EXPECT_EQ("PushValueStatusUnknown", Refusal([&] { pushed.IsPushedValue(); }));
    pushed.SetInputDefaultValue(true);
    EXPECT_EQ("CannotReadFromDefaultParam", Refusal([&] { pushed.GetInputSqlData(); }));
}

TEST_F(ParamSourceTest, ClonedRecordKeepsItsOwnBindingMark)
{
    ImplParamDescriptorRecord& record = Record(1, SQL_INTEGER, SQL_PARAM_INPUT);
    record.SetBindingChanged(true);
    // With true as the third argument GetRecord returns a copy, not the record in m_ipd. The
    // source keeps the changed mark itself, and the copy's mark is off.
    ExecuteParamSource clone(record, true, true);
    EXPECT_NE(&record, &clone.GetRecord());
    EXPECT_TRUE(clone.HasBindingChanged());
    EXPECT_FALSE(clone.GetRecord().HasBindingChanged());
}

TEST_F(ParamSourceTest, DataStoreDescribesEveryParameter)
{
    DescribingExecutor executor;
    executor.m_count = 2;
    // Runs inside PopulateParameters, the only time in this test when registering succeeds.
    executor.m_populate = [this](IParameterManager& in_manager) {
        for (unsigned short i = 1; i <= 2; ++i)
        {
            IParameterSource* source = in_manager.RegisterParameter(i);
            // Registering an index again returns the same source, so a data store may repeat the
            // call without creating a second parameter.
            EXPECT_EQ(source, in_manager.RegisterParameter(i));
            source->SetMetadata(m_connection->GetDSIConnection()->GetSqlTypeMetadataFactory().CreateNewSqlTypeMetadata(SQL_BIGINT));
            source->SetParameterType(PARAMETER_TYPE_INPUT);
        }
        EXPECT_EQ("InvalidParamRegistIndex", Refusal([&] { in_manager.RegisterParameter(3); }));
        EXPECT_EQ("InvalidParamRegistIndex", Refusal([&] { in_manager.RegisterParameter(0); }));
    };
    m_ipd->PopulateParameters(executor);
    EXPECT_EQ(SQL_BIGINT, m_ipd->GetRecordOrDefault(2).GetMetadata().GetSqlType());
    EXPECT_EQ("ParamRegistNotPermit", Refusal([&] { m_ipd->RegisterParameter(1); }));

    executor.m_count = 3;
    executor.m_populate = [](IParameterManager& in_manager) {
        // Index 2 is left out of three. Having been described in the first call does not fill the
        // gap, since only this callback's registrations count.
        in_manager.RegisterParameter(1);
        in_manager.RegisterParameter(3);
    };
    // Uses its own try block instead of Refusal because the number of message parameters is
    // checked as well as the key. The error leaves PopulateParameters, not RegisterParameter,
    // since the gap is known only when the callback has returned.
    try
    {
        m_ipd->PopulateParameters(executor);
        ADD_FAILURE() << "a gap was accepted";
    }
    catch (const CallbackException& e)
    {
        EXPECT_EQ("NotAllParamsPopulated", e.GetMessageKeyOrText().GetAsAnsiString(ENC_UTF8));
        ASSERT_EQ(2u, e.GetMessageParams().size());
    }
    // The callback ended: registering is refused again.
    EXPECT_EQ("ParamRegistNotPermit", Refusal([&] { m_ipd->RegisterParameter(1); }));
}

TEST_F(ParamSourceTest, DataStoreRevisesOnlyChangedBindings)
{
    Record(1, SQL_INTEGER, SQL_PARAM_INPUT).SetBindingChanged(false);
    Record(2, SQL_INTEGER, SQL_PARAM_INPUT).SetBindingChanged(false);
    DescribingExecutor executor;
    // With neither of the two bindings marked as changed, the executor is not called at all.
    m_ipd->UpdateParameters(executor, 2);
    EXPECT_EQ(0, executor.m_updates);

    // One changed binding out of two is enough for a callback, and it brings a single call, not
    // one per parameter.
    m_ipd->FindOrCreateRecord(2)->SetBindingChanged(true);
    executor.m_update = [](IParameterModifier& in_modifier) {
        // The two ends of the range differ: index 0 raises an error, while 3, past the count of 2,
        // returns null. Registration, by contrast, raises an error at both ends.
        EXPECT_EQ("InvalidParamUpdateIndex", Refusal([&] { in_modifier.GetParameter(0); }));
        EXPECT_EQ(nullptr, in_modifier.GetParameter(3));
        in_modifier.GetParameter(2)->SetSQLType(SQL_BIGINT);
    };
    m_ipd->UpdateParameters(executor, 2);
    EXPECT_EQ(1, executor.m_updates);
    EXPECT_EQ(SQL_BIGINT, m_ipd->GetRecordOrDefault(2).GetMetadata().GetSqlType());
    // The modifier works only during the callback, so the same lookup made directly on the IPD is
    // refused.
    EXPECT_EQ("ParamUpdatingNotPermit", Refusal([&] { m_ipd->GetParameter(1); }));
}
