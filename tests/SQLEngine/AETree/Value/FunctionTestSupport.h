#pragma once
// Doubles for the function, aggregate and CASE tests: typed values (one that holds a dynamic
// parameter), a coercion handler that counts its questions and can be told to answer, and a
// data-store scalar and aggregate function.

#include "../AETreeTestNodes.h"

#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtAggregateFunction.h"
#include "SQLEngine/DSIExt/DSIExtCoercionHandler.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/DSIExtScalarFunction.h"
#include "SQLEngine/DSIExt/EngineTestSupport.h"
#include "Support/PlatformAbstraction/Platform.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace FunctionTest
{
    using namespace AETreeTest;
    using DSI::DSIColumnMetadata;
    using Support::SqlTypeMetadata;
    using Support::talvo_wstring;

    /// A type: the SQL type and what a case sets of it (-1: the type's default).
    struct TypeSpec
    {
        talvo_int16 sqlType;
        int precision = -1;
        int scale = -1;
        long long length = -1;
        bool isUnsigned = false;
    };

    inline AutoPtr<SqlTypeMetadata> MakeType(const TypeSpec& in_spec)
    {
        AutoPtr<SqlTypeMetadata> type =
            Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(in_spec.sqlType,
                                                                                             in_spec.isUnsigned);
        if (0 <= in_spec.precision) type->SetPrecision(static_cast<talvo_int16>(in_spec.precision));
        if (0 <= in_spec.scale) type->SetScale(static_cast<talvo_int16>(in_spec.scale));
        if (0 <= in_spec.length) type->SetLength(static_cast<talvo_uint64>(in_spec.length));
        return type;
    }

    /// A value of a given type and name; a dynamic one stands for an expression that holds a
    /// parameter. Values of one name are equal.
    class TypedBase : public AETerminalExprT<AEValueExpr>
    {
    public:
        TypedBase(const TypeSpec& in_type, const char* in_name, bool in_dynamic)
        {
            AutoPtr<DSIColumnMetadata> column(new DSIColumnMetadata());
            column->m_name = talvo_wstring(in_name);
            column->m_label = talvo_wstring(in_name);
            SetColumnMetadata(MakeType(in_type), std::move(column));
            m_hasDynamicParameter = in_dynamic;
        }
        TypedBase(const TypedBase& in_other) : AETerminalExprT(in_other) {}

        bool IsEqual(const AENode* in_another) const override
        {
            return AENode::IsEqual(in_another) &&
                   (GetColumnMetadata()->m_name == in_another->GetAsValueExpr()->GetColumnMetadata()->m_name);
        }

        /// Changes the type, as an operand retyped after the node above was built.
        void Retype(const TypeSpec& in_type) { m_typeMetadata = MakeType(in_type); }
    };
    typedef Counted<TypedBase, AE_NT_VX_NATIVE> Typed;

    inline SharedPtr<AEValueExpr> Val(const TypeSpec& in_type, const char* in_name = "v", bool in_dynamic = false)
    {
        return SharedPtr<AEValueExpr>(new Typed(in_type, in_name, in_dynamic));
    }

    inline AutoPtr<AEValueList> ListOf(const std::vector<SharedPtr<AEValueExpr>>& in_values)
    {
        AutoPtr<AEValueList> list(new AEValueList());
        for (const SharedPtr<AEValueExpr>& value : in_values)
        {
            list->AddNode(value);
        }
        return list;
    }

    /// Counts its questions; answers the comparison, union and aggregate types with a new type
    /// of m_answer when that is not 0, and marks the column metadata it is offered when m_mark.
    class CountingHandler : public DSIExtCoercionHandler
    {
    public:
        TypePtr CoerceComparisonType(Type, Type) override { return Answer(m_comparisons); }
        TypePtr CoerceUnionType(Type, Type) override { return Answer(m_unions); }
        void CoerceUnionColumnMetadata(Column, Column, DSIColumnMetadata* io_out) override { Mark(io_out); }
        void CoerceOtherColumnMetadata(Column, Column, DSIColumnMetadata* io_out) override { Mark(io_out); }
        TypePtr CoerceAggrFunctionType(SEAggrFunctionID, Type) override { return Answer(m_aggregates); }
        void CoerceAggrFunctionColumnMetadata(SEAggrFunctionID, Column, DSIColumnMetadata* io_out) override
        {
            Mark(io_out);
        }

        int Calls() const { return m_comparisons + m_unions + m_aggregates + m_columns; }

        int m_comparisons = 0;
        int m_unions = 0;
        int m_aggregates = 0;
        int m_columns = 0;
        talvo_int16 m_answer = 0;
        bool m_mark = false;

    private:
        TypePtr Answer(int& io_count)
        {
            ++io_count;
            return (0 == m_answer) ? TypePtr() : MakeType({m_answer});
        }

        void Mark(DSIColumnMetadata* io_out)
        {
            ++m_columns;
            if (m_mark)
            {
                io_out->m_label = talvo_wstring("handled");
            }
        }
    };

    /// What a data store's function was told by UpdateMetadata; it answers a change to m_next
    /// when that is set.
    struct RecordedUpdate
    {
        bool Tell(const SqlTypeMetadata* const* in_types, size_t in_count, bool in_isFirstCall,
                  AutoPtr<SqlTypeMetadata>& io_output)
        {
            m_told.clear();
            for (size_t i = 0; i < in_count; ++i)
            {
                m_told.push_back(in_types[i]->GetSqlType());
            }
            m_toldFirstCall = in_isFirstCall;
            if (0 == m_next.sqlType)
            {
                return false;
            }
            io_output = MakeType(m_next);
            return true;
        }

        TypeSpec m_next{0};
        std::vector<talvo_int16> m_told;
        bool m_toldFirstCall = true;
    };

    /// A data store's scalar function: a name, expected argument types and a result type that
    /// UpdateMetadata replaces by m_next when m_next is set. It records what it was told.
    class TestScalarFunction : public DSIExtScalarFunction
    {
    public:
        TestScalarFunction(const char* in_name, const std::vector<TypeSpec>& in_inputs, const TypeSpec& in_output)
            : m_name(in_name), m_output(MakeType(in_output))
        {
            for (const TypeSpec& input : in_inputs)
            {
                m_inputs.push_back(MakeType(input).Detach());
            }
            ++Live();
        }

        ~TestScalarFunction() override
        {
            for (SqlTypeMetadata* input : m_inputs)
            {
                delete input;
            }
            --Live();
        }

        void GetName(talvo_wstring& out_name) override { out_name = talvo_wstring(m_name); }

        talvo_thirdparty_zrk::span<const SqlTypeMetadata* const> GetInputMetadata() override
        {
            return talvo_thirdparty_zrk::span<const SqlTypeMetadata* const>(m_inputs.data(), m_inputs.size());
        }

        const SqlTypeMetadata* GetOutputMetadata() override { return m_output.Get(); }

        bool UpdateMetadata(const SqlTypeMetadata* const* in_types, size_t in_count, bool in_isFirstCall) override
        {
            return m_update.Tell(in_types, in_count, in_isFirstCall, m_output);
        }

        // The algebra tests never evaluate a function.
        void Execute(std::vector<DSIExtInputParameterValue>&) override { throw std::logic_error("not evaluated"); }
        bool RetrieveData(Talvo::Support::SqlData&, talvo_int64, talvo_int64) override
        {
            throw std::logic_error("not evaluated");
        }

        static int& Live()
        {
            static int live = 0;
            return live;
        }

        const char* m_name;
        std::vector<SqlTypeMetadata*> m_inputs;
        AutoPtr<SqlTypeMetadata> m_output;
        RecordedUpdate m_update;
    };

    /// A data store's aggregate, with a quantifier; UpdateMetadata as for the scalar function.
    class TestAggregateFunction : public DSIExtAggregateFunction
    {
    public:
        TestAggregateFunction(const char* in_name, SESetQuantifier in_quantifier, const TypeSpec& in_output)
            : m_name(in_name), m_quantifier(in_quantifier), m_output(MakeType(in_output))
        {
        }

        void GetName(talvo_wstring& out_name) override { out_name = talvo_wstring(m_name); }

        const SqlTypeMetadata* GetOutputMetadata() override { return m_output.Get(); }

        SESetQuantifier GetSetQuantifier() override { return m_quantifier; }

        bool UpdateMetadata(const SqlTypeMetadata* const* in_types, size_t in_count, bool in_isFirstCall) override
        {
            return m_update.Tell(in_types, in_count, in_isFirstCall, m_output);
        }

        const char* m_name;
        SESetQuantifier m_quantifier;
        AutoPtr<SqlTypeMetadata> m_output;
        RecordedUpdate m_update;
    };

    /// The key and parameters of the SQL error in_call raised, or the kind of the programming
    /// error; "" when it passed.
    inline std::string Raised(const std::function<void()>& in_call)
    {
        try
        {
            in_call();
        }
        catch (const SESqlErrorException& e)
        {
            std::string text = TextOf(e.GetMessageKeyOrText());
            for (const Support::LocalizableString& param : e.GetMessageParams())
            {
                text += " " + TextOf(param.GetText());
            }
            return text;
        }
        catch (const SEInvalidArgumentException&)
        {
            return "InvalidArgument";
        }
        catch (const SEInvalidOperationException& e)
        {
            return "InvalidOperation " + TextOf(e.GetMessageParams().front().GetText());
        }
        catch (const SESqlEngineException& e)
        {
            return TextOf(e.GetMessageKeyOrText());
        }
        catch (const std::runtime_error& e)
        {
            // "Assertion Failed at <function>:<file>:<line>: <condition>": the condition names it.
            const std::string text = e.what();
            const size_t condition = text.find(": ");
            return ((0 == text.rfind("Assertion Failed", 0)) && (std::string::npos != condition))
                       ? "Assertion " + text.substr(condition + 2)
                       : text;
        }
        return "";
    }

    /// The engine's singletons and a data-engine context for UpdateMetadata.
    class FunctionNodeTest : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite() { TalvoTest::InstallEngineTypes(); }

        static void TearDownTestSuite() { Support::Platform::UninitializePlatform(); }

        TalvoTest::EngineTestStatement m_statement;
        TalvoTest::MemoryEngine m_engine{&m_statement};
        SharedPtr<DSIExtDataEngineContext> m_context = m_engine.GetContext();
    };
}
