// A data engine's scalar function is built over its arguments converted to the types it reads,
// after it is told their types again, and runs.

#include "../ETree/ETreeTestNodes.h"

#include "SQLEngine/AETree/Value/AECustomScalarFn.h"
#include "SQLEngine/AETree/Value/AELiteral.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/DSIExt/DSIExtParameterValues.h"
#include "SQLEngine/DSIExt/DSIExtScalarFunction.h"
#include "SQLEngine/Materializer/ETTalvoMaterializer.h"
#include "Support/TypedDataWrapper/DataRequest.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sqlext.h>
#include <string>
#include <vector>

namespace CustomScalarFnMaterializeTest
{
using namespace ETreeTest;
using Support::AutoPtr;
using Support::SharedPtr;
using Support::talvo_wstring;

namespace
{
    // Each call makes a new metadata object that the caller owns.
    AutoPtr<Support::SqlTypeMetadata> TypeOf(talvo_int16 in_sqlType)
    {
        return Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(in_sqlType);
    }

    // An INTEGER literal whatever its text's size.
    class IntegerLiteral : public AELiteral
    {
    public:
        // The type is passed explicitly, so the argument already has the type the function reads
        // and needs no conversion.
        explicit IntegerLiteral(const char* in_text) : AELiteral(PS_LITERAL_USINT, talvo_wstring(in_text), TypeOf(SQL_INTEGER)) {}
    };

    // NEXT(n) of the data engine: "n=" and n + 1 for each INTEGER argument; it counts the
    // times it is told its arguments' types.
    class NextAsText : public DSIExtScalarFunction
    {
    public:
        // m_inputs repeats one borrowed pointer for each argument. It is initialized from
        // m_integer, which must therefore stay declared before it.
        explicit NextAsText(size_t in_arity)
            : m_integer(TypeOf(SQL_INTEGER)), m_text(TypeOf(SQL_VARCHAR)), m_inputs(in_arity, m_integer.Get())
        {
        }

        void GetName(talvo_wstring& out_name) override { out_name = talvo_wstring(L"NEXT"); }
        talvo_thirdparty_zrk::span<const Support::SqlTypeMetadata* const> GetInputMetadata() override
        {
            // The span looks into m_inputs, so it holds only while the function lives and the
            // vector keeps its size.
            return talvo_thirdparty_zrk::span<const Support::SqlTypeMetadata* const>(m_inputs.data(), m_inputs.size());
        }
        const Support::SqlTypeMetadata* GetOutputMetadata() override { return m_text.Get(); }
        // Counts the call and ignores the types it is given, since the input and output types here
        // are fixed.
        bool UpdateMetadata(const Support::SqlTypeMetadata* const*, size_t, bool) override
        {
            ++m_updates;
            return false;
        }
        void Execute(std::vector<DSIExtInputParameterValue>& in_inputs) override
        {
            // Assigned, not appended, so a second execution starts from a fresh text.
            m_result = "n=";
            for (DSIExtInputParameterValue& input : in_inputs)
            {
                // Each argument is evaluated on demand into its own request. Reading the buffer as
                // a 32-bit integer is right only because the argument was converted to INTEGER;
                // the bytes of a DOUBLE would give some other number.
                input.GetValueExpr()->RetrieveData(input.GetDataRequest());
                m_result += std::to_string(*static_cast<talvo_int32*>(input.GetDataRequest().GetSqlData()->GetBuffer()) + 1);
            }
        }
        bool RetrieveData(Support::SqlData& io_data, talvo_int64, talvo_int64) override
        {
            // The length is set before the buffer is fetched, and the whole text is then copied at
            // once. The offset and size arguments are ignored, and no terminator is written.
            io_data.SetLength(static_cast<talvo_uint32>(m_result.size()));
            std::memcpy(io_data.GetBuffer(), m_result.data(), m_result.size());
            return false;
        }

        AutoPtr<Support::SqlTypeMetadata> m_integer;
        AutoPtr<Support::SqlTypeMetadata> m_text;
        std::vector<const Support::SqlTypeMetadata*> m_inputs;
        std::string m_result;
        int m_updates = 0;
    };

    class ETCustomScalarFnMaterializeTest : public ::testing::Test, protected ExecutorContextFixture
    {
    protected:
        ETCustomScalarFnMaterializeTest() : m_materializer(&m_executorContext)
        {
            // The listener is set before the context is started and before any node is built.
            m_executorContext.SetWarningListener(&m_statement.m_listener);
            m_materializer.StartMaterializerContext();
        }

        // The text the built node answers.
        static std::string Answer(ETValueExpr& io_node)
        {
            // The node is opened for this one read. The request owns the data it received, so the
            // text can still be taken from it after Close.
            io_node.Open();
            AutoPtr<Support::SqlTypeMetadata> text = TypeOf(SQL_VARCHAR);
            Support::DataRequest request(*text, true);
            request.SetMaxSize(-1);
            io_node.RetrieveData(request);
            io_node.Close();
            Support::SqlData& data = *request.GetSqlData();
            // Built from pointer and length, because the function writes no terminating zero.
            return std::string(static_cast<const char*>(data.GetBuffer()), data.GetLength());
        }

        ETTalvoMaterializer m_materializer;
    };
}

TEST_F(ETCustomScalarFnMaterializeTest, ArgumentsAreConvertedToTheTypesTheFunctionReads)
{
    // The plain pointer is kept for reading the counter. Ownership goes to the call below, which
    // lives until the end of the test.
    NextAsText* function = new NextAsText(2);
    AutoPtr<AEValueList> arguments(new AEValueList());
    arguments->AddNode(SharedPtr<AEValueExpr>(new AELiteral(PS_LITERAL_APPROXNUM, talvo_wstring("41.0"), false, false)));
    arguments->AddNode(SharedPtr<AEValueExpr>(new IntegerLiteral("6")));
    AECustomScalarFn call(SharedPtr<DSIExtScalarFunction>(function), std::move(arguments));
    // The constructor of the call may already have passed the types on, so the check compares
    // against this number and not against zero.
    const int updatesWhenBuilt = function->m_updates;

    SharedPtr<ETValueExpr> node = m_materializer.MaterializeValueExpr(&call);
    EXPECT_EQ(updatesWhenBuilt + 1, function->m_updates);
    ASSERT_EQ(2u, node->GetChildCount());
    // The DOUBLE is converted; an argument of the type already is not.
    EXPECT_EQ(ET_NT_CONVERT, node->GetChild(0)->GetNodeType());
    EXPECT_NE(ET_NT_CONVERT, node->GetChild(1)->GetNodeType());
    // 41.0 becomes the integer 41 and gives 42, and 6 gives 7; joined without a separator after
    // "n=" they read "n=427".
    EXPECT_EQ("n=427", Answer(*node));
}

TEST_F(ETCustomScalarFnMaterializeTest, AFunctionWithoutArgumentsGetsAnEmptyList)
{
    // The argument list is a null pointer here, not an empty list, and the node must still be
    // built and run.
    AECustomScalarFn call(SharedPtr<DSIExtScalarFunction>(new NextAsText(0)), AutoPtr<AEValueList>());
    SharedPtr<ETValueExpr> node = m_materializer.MaterializeValueExpr(&call);
    EXPECT_EQ(0u, node->GetChildCount());
    // Execute still runs and writes its prefix, but its loop has no argument to visit.
    EXPECT_EQ("n=", Answer(*node));
}
}  // namespace CustomScalarFnMaterializeTest
