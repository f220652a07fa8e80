#pragma once
// For the function-metadata tests: typed columns, literals, negations and parameters as function
// arguments, a data engine whose coercion handler answers what a test tells it, the factory's
// three outputs, and short descriptions of types and errors to compare in case tables.

#include "../AETree/AETreeTestNodes.h"
#include "../AETree/ParameterTestSupport.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "SQLEngine/AETree/AEScalarFnMetadataFactory.h"
#include "SQLEngine/AETree/Value/AELiteral.h"
#include "SQLEngine/AETree/Value/AENegate.h"
#include "SQLEngine/AETree/Value/AENull.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtCoercionHandler.h"
#include "SQLEngine/DSIExt/DSIExtCustomBehaviorProvider.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/EngineTestSupport.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/Platform.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace FnMetadataTest
{
    using namespace AETreeTest;
    using DSI::DSIColumnMetadata;
    using Support::SqlTypeMetadata;
    using Support::talvo_wstring;

    /// A type: its SQL type and what a case sets of it (-1: the type's default).
    struct TypeSpec
    {
        talvo_int16 sqlType;
        long long length = -1;
        int precision = -1;
        int scale = -1;
        int leading = -1;
    };

    inline AutoPtr<SqlTypeMetadata> MakeType(const TypeSpec& in_spec)
    {
        AutoPtr<SqlTypeMetadata> type =
            Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(in_spec.sqlType, false);
        if (0 <= in_spec.length) type->SetLength(static_cast<talvo_uint64>(in_spec.length));
        if (0 <= in_spec.precision) type->SetPrecision(static_cast<talvo_int16>(in_spec.precision));
        if (0 <= in_spec.scale) type->SetScale(static_cast<talvo_int16>(in_spec.scale));
        if (0 <= in_spec.leading) type->SetIntervalPrecision(in_spec.leading);
        return type;
    }

    /// A column value of a given type, named and with the nullability given.
    class TypedColumnBase : public AETerminalExprT<AEValueExpr>
    {
    public:
        TypedColumnBase(const TypeSpec& in_type, const char* in_name, DSI::DSINullable in_nullable)
        {
            AutoPtr<DSIColumnMetadata> column(new DSIColumnMetadata());
            column->m_name = talvo_wstring(in_name);
            column->m_label = talvo_wstring(in_name);
            column->m_nullable = in_nullable;
            column->m_unnamed = false;
            SetColumnMetadata(MakeType(in_type), std::move(column));
        }
        TypedColumnBase(const TypedColumnBase& in_other) : AETerminalExprT(in_other) {}
    };
    typedef Counted<TypedColumnBase, AE_NT_VX_NATIVE> TypedColumn;

    typedef SharedPtr<AEValueExpr> Arg;

    inline Arg Col(const TypeSpec& in_type, const char* in_name = "c", DSI::DSINullable in_nullable = DSI::DSI_NO_NULLS)
    {
        return Arg(new TypedColumn(in_type, in_name, in_nullable));
    }

    inline Arg Lit(PSLiteralType in_kind, const wchar_t* in_text)
    {
        return Arg(new AELiteral(in_kind, talvo_wstring(in_text), false, true));
    }

    inline Arg Neg(const Arg& in_operand) { return Arg(new AENegate(in_operand)); }

    inline Arg Param() { return Arg(TalvoTest::NewParameter()); }

    /// NULL written as a value: a one-character wide string until something types it.
    inline Arg Null() { return Arg(new AENull()); }

    /// Answers the "other" type questions from m_answers in order (0, or none left: no answer)
    /// and labels the column metadata it is offered, counting both.
    class AnsweringHandler : public DSIExtCoercionHandler
    {
    public:
        TypePtr CoerceOtherType(Type, Type) override
        {
            ++m_typeCalls;
            if (m_answers.empty())
            {
                return TypePtr();
            }
            const talvo_int16 answer = m_answers.front();
            m_answers.pop_front();
            return (0 == answer) ? TypePtr() : MakeType({answer});
        }

        void CoerceOtherColumnMetadata(Column, Column, DSIColumnMetadata* io_out) override
        {
            ++m_columnCalls;
            io_out->m_label = talvo_wstring("handled");
        }

        std::deque<talvo_int16> m_answers;
        int m_typeCalls = 0;
        int m_columnCalls = 0;
    };

    class AnsweringProvider : public DSIExtCustomBehaviorProvider
    {
    public:
        void InitializeCoercionHandler() override { m_coercionHandler.Attach(new AnsweringHandler()); }
    };

    class AnsweringEngine : public TalvoTest::MemoryEngine
    {
    public:
        using MemoryEngine::MemoryEngine;

        AutoPtr<DSIExtCustomBehaviorProvider> CreateCustomBehaviorProvider() override
        {
            return AutoPtr<DSIExtCustomBehaviorProvider>(new AnsweringProvider());
        }
    };

    /// The factory's three outputs; the expected argument types are owned here.
    struct Made
    {
        ~Made()
        {
            for (SqlTypeMetadata* arg : m_args)
            {
                delete arg;
            }
        }

        AutoPtr<SqlTypeMetadata> m_type;
        AutoPtr<DSIColumnMetadata> m_column;
        std::vector<SqlTypeMetadata*> m_args;
    };

    /// "SQL_VARCHAR(40)", "SQL_DECIMAL(10,2)", "SQL_TYPE_TIME(3)", "SQL_INTERVAL_DAY(9,6)" (leading
    /// precision, fraction digits): what the functions set of each kind of type.
    inline std::string Describe(const SqlTypeMetadata& in_type)
    {
        std::string text =
            TextOf(Support::SqlDataTypeUtilitiesSingleton::GetInstance()->GetStringForSqlType(in_type.GetSqlType()));
        if (in_type.IsCharacterOrBinaryType())
        {
            text += "(" + std::to_string(in_type.GetLength()) + ")";
        }
        else if (in_type.IsExactNumericType())
        {
            text += "(" + std::to_string(in_type.GetPrecision()) + "," + std::to_string(in_type.GetScale()) + ")";
        }
        else if (in_type.IsTimeType())
        {
            text += "(" + std::to_string(in_type.GetPrecision()) + ")";
        }
        else if (in_type.IsIntervalType())
        {
            text += "(" + std::to_string(in_type.GetIntervalPrecision()) + "," + std::to_string(in_type.GetPrecision()) + ")";
        }
        return text;
    }

    inline std::string DescribeArgs(const std::vector<SqlTypeMetadata*>& in_args)
    {
        std::string text;
        for (const SqlTypeMetadata* arg : in_args)
        {
            text += (text.empty() ? "" : " ") + Describe(*arg);
        }
        return text;
    }

    /// The key and parameters of the error in_call raised, "InvalidArgument" for the internal
    /// one, or the message key of another error of the system; "" when it passed.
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
        catch (const Support::ErrorException& e)
        {
            return TextOf(e.GetMessageKeyOrText());
        }
        return "";
    }

    /// The engine's singletons and a data engine whose coercion handler a test may tell what to
    /// answer; Make runs the factory over a list of the arguments, which the test keeps.
    class FnMetadataTestBase : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite() { TalvoTest::InstallEngineTypes(); }

        static void TearDownTestSuite() { Support::Platform::UninitializePlatform(); }

        AnsweringHandler& Handler()
        {
            return *static_cast<AnsweringHandler*>(m_context->GetCustomBehaviorProvider()->GetCoercionHandler());
        }

        void Make(SEScalarFnID in_id, const char* in_name, const std::vector<Arg>& in_args, Made& out_made)
        {
            m_list.Attach(new AEValueList());
            for (const Arg& arg : in_args)
            {
                m_list->AddNode(arg);
            }
            AEScalarFnMetadataFactory::MakeNewMetadata(m_context.Get(), talvo_wstring(in_name), in_id, m_list.Get(),
                                                       out_made.m_type, out_made.m_column, out_made.m_args);
        }

        /// The error of Make, or "" when it passed.
        std::string MakeRaised(SEScalarFnID in_id, const char* in_name, const std::vector<Arg>& in_args)
        {
            Made made;
            return Raised([&] { Make(in_id, in_name, in_args, made); });
        }

        TalvoTest::EngineTestStatement m_statement;
        AnsweringEngine m_engine{&m_statement};
        SharedPtr<DSIExtDataEngineContext> m_context = m_engine.GetContext();
        AutoPtr<AEValueList> m_list;
    };
}
