#pragma once
// Scalar-function nodes over ScalarFnTest's arguments, and their values read once or in two pieces
// as their C++ type or as UTF-8 text.

#include "ScalarFnTestSupport.h"

#include "SQLEngine/ETree/Value/ETNull.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <string>
#include <utility>
#include <vector>

namespace ScalarFnTest
{
    /// A literal of the type, or NULL for a null text.
    inline Arg LitOrNull(TypePtr in_type, const char* in_text)
    {
        return (nullptr == in_text) ? Arg{in_type, SharedPtr<ETValueExpr>(new ETNull())} : Lit(in_type, in_text);
    }
    inline Arg LitOrNull(talvo_int16 in_sqlType, const char* in_text) { return LitOrNull(TypeOf(in_sqlType), in_text); }

    /// A node of class F over in_args, with F's further constructor arguments.
    template <class F, class... Extra>
    SharedPtr<ETValueExpr> Make(const std::vector<Arg>& in_args, Extra... in_extra)
    {
        ArgList list(in_args);
        return SharedPtr<ETValueExpr>(new F(list.Types(), std::move(list.m_list), in_extra...));
    }

    /// One evaluation of an open node into a whole-value request of in_type.
    struct Evaluation
    {
        Evaluation(ETValueExpr& in_node, const Support::SqlTypeMetadata& in_type) : m_request(MakeRequest(in_type))
        {
            m_more = in_node.RetrieveData(m_request);
        }

        bool IsNull() { return m_request.GetSqlData()->IsNull(); }

        template <typename T>
        const T& As()
        {
            return *static_cast<const T*>(m_request.GetSqlData()->GetBuffer());
        }

        /// Character data as UTF-8, whatever its encoding.
        std::string Text() { return Support::talvo_wstring(*m_request.GetSqlData()).GetAsAnsiString(Support::ENC_UTF8); }

        Support::DataRequest m_request;
        bool m_more;
    };

    /// The first in_size bytes of an open node's value, and the rest from there: each piece
    /// with the more-data flag of its read.
    struct TwoPieces
    {
        std::string first;
        bool firstMore;
        std::string rest;
        bool restMore;
    };

    inline TwoPieces ReadInTwoPieces(ETValueExpr& in_node, const Support::SqlTypeMetadata& in_type, talvo_int64 in_size)
    {
        Support::DataRequest request = MakeRequest(in_type);
        request.SetMaxSize(in_size);
        TwoPieces pieces;
        pieces.firstMore = in_node.RetrieveData(request);
        pieces.first = Held(request);
        request.SetOffset(in_size);
        request.SetMaxSize(-1);
        pieces.restMore = in_node.RetrieveData(request);
        pieces.rest = Held(request);
        return pieces;
    }

    /// Opens the node, evaluates it once into in_type, closes it.
    inline Evaluation EvaluateOnce(ETValueExpr& in_node, const Support::SqlTypeMetadata& in_type)
    {
        in_node.Open();
        Evaluation evaluation(in_node, in_type);
        in_node.Close();
        return evaluation;
    }
}
