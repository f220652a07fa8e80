#pragma once
// The type singletons the value nodes create their types through, values of a given type, and
// the key and parameters of the error a call raises, for the literal and operator tests.

#include "SQLEngine/AETree/AENodeVisitor.h"
#include "SQLEngine/AETree/AETerminalExprT.h"
#include "SQLEngine/AETree/Value/AEValueExpr.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/EngineTestSupport.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <gtest/gtest.h>
#include <sqlext.h>

#include <functional>
#include <string>
#include <vector>

namespace ValueNodeTest
{
    using namespace Talvo;
    using namespace Talvo::SQLEngine;
    using Support::AutoPtr;
    using Support::SharedPtr;
    using Support::talvo_wstring;

    inline std::string Text(const talvo_wstring& in_text)
    {
        return in_text.IsNull() ? std::string("<null>") : in_text.GetAsAnsiString(Support::ENC_UTF8);
    }

    /// The singletons, with narrow text in in_charEncoding and wide text in in_wcharEncoding.
    inline void InstallTypes(Support::EncodingType in_charEncoding, Support::EncodingType in_wcharEncoding)
    {
        if (!Support::SqlDataTypeUtilitiesSingleton::HasInstance())
        {
            Support::SqlDataTypeUtilitiesSingleton::SetInstance(new Support::SqlDataTypeUtilities());
        }
        Support::SqlTypeMetadataFactorySingleton::DeleteInstance();
        Support::SqlTypeMetadataFactorySingleton::SetInstance(
            new Support::SqlTypeMetadataFactory(in_charEncoding, in_wcharEncoding));
    }

    /// The platform for as long as the object lives; the base, so it goes last.
    struct PlatformScope
    {
        PlatformScope() { Support::Platform::InitializePlatform(false, Support::Platform::ODBC_DRIVER); }
        ~PlatformScope() { Support::Platform::UninitializePlatform(); }
    };

    /// Value types, and the platform, whose text converter literals measure their text with.
    class WithValueTypes : public ::testing::Test
    {
    protected:
        void SetUp() override { InstallTypes(Support::ENC_UTF8, Support::ENC_UTF16_LE); }

        void TearDown() override
        {
            Support::SqlTypeMetadataFactorySingleton::DeleteInstance();
            Support::SqlDataTypeUtilitiesSingleton::DeleteInstance();
        }

    private:
        PlatformScope m_platform;
    };

    /// A data-engine context over a statement of the engine tests, for UpdateMetadata.
    struct EngineContext : PlatformScope
    {
        TalvoTest::EngineTestStatement m_statement;
        TalvoTest::MemoryEngine m_engine{&m_statement};
        SharedPtr<DSIExtDataEngineContext> m_context = m_engine.GetContext();
    };

    inline AutoPtr<Support::SqlTypeMetadata> TypeOf(talvo_int16 in_sqlType)
    {
        return Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(in_sqlType);
    }

    /// A column-like value of a given type, precision, scale and length; its type may be swapped.
    class TypedValue : public AETerminalExprT<AEValueExpr>
    {
    public:
        TypedValue(talvo_int16 in_sqlType, talvo_int16 in_precision, talvo_int16 in_scale, talvo_uint64 in_length)
        {
            SetType(in_sqlType, in_precision, in_scale, in_length);
            m_colMetadata->m_name = talvo_wstring("v");
            m_colMetadata->m_unnamed = false;
        }

        TypedValue(const TypedValue& in_other) : AETerminalExprT(in_other) { ++Copies(); }

        void SetType(talvo_int16 in_sqlType, talvo_int16 in_precision, talvo_int16 in_scale, talvo_uint64 in_length)
        {
            m_typeMetadata = TypeOf(in_sqlType);
            if (m_typeMetadata->IsExactNumericType() || m_typeMetadata->IsDatetimeType() || m_typeMetadata->IsIntervalType())
            {
                m_typeMetadata->SetPrecision(in_precision);
                m_typeMetadata->SetScale(in_scale);
            }
            if (m_typeMetadata->IsCharacterOrBinaryType())
            {
                m_typeMetadata->SetLength(in_length);
            }
        }

        DSI::DSIColumnMetadata& Column() { return *m_colMetadata; }

        /// Stands for a dynamic parameter.
        void MarkDynamic() { m_hasDynamicParameter = true; }

        void AcceptVisitor(AENodeVisitor& in_visitor) override { in_visitor.DefaultVisit(this); }
        TypedValue* Clone() const override { return new TypedValue(*this); }
        AENodeType GetNodeType() const override { return AE_NT_VX_NATIVE; }
        talvo_wstring GetLogString() const override { return talvo_wstring("TypedValue"); }

        /// Values of one type are alike.
        bool IsEqual(const AENode* in_another) const override
        {
            return AENode::IsEqual(in_another) &&
                   (GetMetadata()->GetSqlType() == static_cast<const TypedValue*>(in_another)->GetMetadata()->GetSqlType());
        }

        static int& Copies()
        {
            static int copies = 0;
            return copies;
        }
    };

    inline SharedPtr<AEValueExpr> Typed(talvo_int16 in_sqlType, talvo_int16 in_precision = 0, talvo_int16 in_scale = 0,
                                        talvo_uint64 in_length = 0)
    {
        return SharedPtr<AEValueExpr>(new TypedValue(in_sqlType, in_precision, in_scale, in_length));
    }

    /// The message key and parameters of what in_call throws, "" when it throws nothing.
    struct Raised
    {
        std::string key;
        std::vector<std::string> params;
    };

    inline Raised RaisedBy(const std::function<void()>& in_call)
    {
        Raised raised;
        try
        {
            in_call();
        }
        catch (const Support::ErrorException& e)
        {
            raised.key = Text(e.GetMessageKeyOrText());
            for (const auto& param : e.GetMessageParams())
            {
                raised.params.push_back(Text(param.GetText()));
            }
        }
        return raised;
    }
}
