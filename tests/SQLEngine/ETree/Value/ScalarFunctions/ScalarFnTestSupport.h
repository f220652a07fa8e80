/*
 * Runs a scalar-function node once over typed arguments and gives its answer, or the error it
 * raised, as one string a test can compare. Arguments pair a type with the node that delivers the
 * value; ArgList splits them into the value list and the type array that a node's constructor
 * takes. Eval then opens, reads and closes the node and passes the request to ResultText, all
 * inside AnswerOrError, so errors from construction and from evaluation come back the same way.
 */
#pragma once
// What the scalar-function tests share: arguments as literals of a type, or as raw values (NaN,
// -0.0, NULL), a node built over them, and its answer or error as text.

#include "../ValueTestSupport.h"

#include "../../ScriptedOperands.h"

#include "SQLEngine/ETree/Value/ETLiteral.h"
#include "SQLEngine/ETree/Value/ETValueList.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETScalarFn.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <sqlext.h>
#include <vector>

namespace ScalarFnTest
{
    using namespace ValueTest;

    // Shared, because an Arg is copied into vectors and into ArgList, and the copies must keep one
    // metadata object alive.
    typedef std::shared_ptr<Support::SqlTypeMetadata> TypePtr;

    /// One argument: its type and the node that delivers it.
    struct Arg
    {
        TypePtr m_type;
        SharedPtr<ETValueExpr> m_node;
    };

    inline TypePtr TypeOf(talvo_int16 in_sqlType, talvo_int16 in_precision = -1,
                                                      talvo_int16 in_scale = -1, bool in_isUnsigned = false)
    {
        TypePtr type(MakeType(in_sqlType, in_isUnsigned).Detach());
        // A negative precision or scale keeps what the factory set; 0 is a real value and is
        // applied.
        if (in_precision >= 0)
        {
            type->SetPrecision(in_precision);
        }
        if (in_scale >= 0)
        {
            type->SetScale(in_scale);
        }
        return type;
    }

    /// A literal of the type, parsed from its text.
    inline Arg Lit(TypePtr in_type, const char* in_text)
    {
        return {in_type, ETLiteralFactory::MakeNewLiteral(Support::talvo_wstring(in_text), *in_type)};
    }
    inline Arg Lit(talvo_int16 in_sqlType, const char* in_text) { return Lit(TypeOf(in_sqlType), in_text); }

    /// A value of T written as it is (NaN, -0.0), or NULL.
    template <typename T>
    Arg Raw(talvo_int16 in_sqlType, std::optional<T> in_value, bool in_isUnsigned = false)
    {
        return {TypeOf(in_sqlType, -1, -1, in_isUnsigned),
                SharedPtr<ETValueExpr>(new ScriptedOperands::ScriptedValue<T>(in_value))};
    }
    // With no value to hold, talvo_int64 only completes the template and says nothing about
    // in_sqlType.
    inline Arg Null(talvo_int16 in_sqlType) { return Raw<talvo_int64>(in_sqlType, std::nullopt); }

    /// The argument list and types of in_args.
    struct ArgList
    {
        explicit ArgList(const std::vector<Arg>& in_args) : m_args(in_args), m_list(new ETValueList())
        {
            for (const Arg& arg : m_args)
            {
                m_list->AppendNode(arg.m_node);
                // Borrowed from the shared pointer in m_args, this object's own copy, so the array
                // stays valid as long as the ArgList does.
                m_types.push_back(arg.m_type.get());
            }
        }
        ETArgsMetadata Types() const { return ETArgsMetadata(m_types.data(), m_types.size()); }

        std::vector<Arg> m_args;
        AutoPtr<ETValueList> m_list;
        std::vector<const Support::SqlTypeMetadata*> m_types;
    };

    /// A double as text: 15 significant digits, "-0" for negative zero, "nan", "inf", "-inf".
    inline std::string DoubleText(double in_value)
    {
        // Spelled out here because printf's text for a NaN, and whether it carries a sign, differs
        // between platforms.
        if (std::isnan(in_value))
        {
            return "nan";
        }
        if ((0 == in_value) && std::signbit(in_value))
        {
            return "-0";
        }
        char text[64];
        // Fifteen digits hide rounding in the last bits: 0.1 + 0.2 prints 0.3, where 17 digits
        // would show 0.30000000000000004.
        std::snprintf(text, sizeof(text), "%.15g", in_value);
        return text;
    }

    /// The value a request holds, as text by its type; "NULL" for NULL.
    inline std::string ResultText(Support::DataRequest& in_request)
    {
        Support::SqlData* data = in_request.GetSqlData();
        if (data->IsNull())
        {
            return "NULL";
        }
        const void* buffer = data->GetBuffer();
        const bool isUnsigned = data->GetMetadata()->IsUnsigned();
        switch (data->GetMetadata()->GetSqlType())
        {
            case SQL_TINYINT:
                // The casts name the signedness, as plain char may have either; to_string then
                // promotes the byte to a number, so 0xFF gives 255 or -1.
                return isUnsigned ? std::to_string(*static_cast<const unsigned char*>(buffer))
                                  : std::to_string(*static_cast<const signed char*>(buffer));
            case SQL_SMALLINT:
                return isUnsigned ? std::to_string(*static_cast<const unsigned short*>(buffer))
                                  : std::to_string(*static_cast<const short*>(buffer));
            case SQL_INTEGER:
                return isUnsigned ? std::to_string(*static_cast<const unsigned int*>(buffer))
                                  : std::to_string(*static_cast<const int*>(buffer));
            case SQL_BIGINT:
                return isUnsigned ? std::to_string(*static_cast<const unsigned long long*>(buffer))
                                  : std::to_string(*static_cast<const long long*>(buffer));
            case SQL_REAL:
                // The float is widened first, so its own error shows at 15 digits: 0.1f gives
                // 0.100000001490116.
                return DoubleText(*static_cast<const float*>(buffer));
            case SQL_FLOAT:
            case SQL_DOUBLE:
                return DoubleText(*static_cast<const double*>(buffer));
            case SQL_NUMERIC:
            case SQL_DECIMAL:
                return static_cast<const Support::TDWExactNumericType*>(buffer)->ToString(true);
            case SQL_WCHAR:
            case SQL_WVARCHAR:
            case SQL_WLONGVARCHAR:
                return Support::talvo_wstring(*data).GetAsAnsiString(Support::ENC_UTF8);
            default:
                // Any other type, SQL_CHAR and SQL_VARCHAR included, compares as its raw bytes.
                return Held(in_request);
        }
    }

    /// The error's message key and parameters ("ScalarFnDomainError(POWER)"), or in_answer().
    inline std::string AnswerOrError(const std::function<std::string()>& in_answer)
    {
        try
        {
            return in_answer();
        }
        catch (const Support::ErrorException& e)
        {
            std::string text = e.GetMessageKeyOrText().GetAsAnsiString(Support::ENC_UTF8);
            // This key comes back bare, without the parameter list other errors get.
            if ("NumberCastError" == text)
            {
                return text;
            }
            std::string params;
            for (const Support::LocalizableString& param : e.GetMessageParams())
            {
                params += (params.empty() ? "" : ",") + param.GetText().GetAsAnsiString(Support::ENC_UTF8);
            }
            return params.empty() ? text : text + "(" + params + ")";
        }
    }

    /// The answer of a node of class FnT over in_args, read into a request of in_resultType.
    template <typename FnT, typename... ExtraT>
    std::string Eval(const std::vector<Arg>& in_args, TypePtr in_resultType,
                     ExtraT&... io_extra)
    {
        return AnswerOrError([&] {
            ArgList args(in_args);
            // args is declared before node and so outlives it, along with the types it owns.
            // Types() reads only m_types, so it doesn't matter whether the list is moved out
            // before or after that call.
            FnT node(args.Types(), std::move(args.m_list), io_extra...);
            node.Open();
            Support::DataRequest request = MakeRequest(*in_resultType);
            node.RetrieveData(request);
            node.Close();
            return ResultText(request);
        });
    }
    template <typename FnT>
    std::string Eval(const std::vector<Arg>& in_args, talvo_int16 in_resultType)
    {
        return Eval<FnT>(in_args, TypeOf(in_resultType));
    }
}
