#pragma once
// Argument lists of function nodes made of literals (or NULL) of chosen types, and one-value
// evaluation of a node into a request of its result type.

#include "ValueTestSupport.h"

#include "SQLEngine/ETree/Value/ETLiteral.h"
#include "SQLEngine/ETree/Value/ETNull.h"
#include "SQLEngine/ETree/Value/ETValueList.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETScalarFn.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <string>
#include <utility>
#include <vector>

namespace ValueTest
{
    struct LiteralArguments
    {
        LiteralArguments() : m_list(new ETValueList()) {}

        /// A literal of in_type with in_text, or NULL for a null in_text.
        LiteralArguments& Add(AutoPtr<Support::SqlTypeMetadata> in_type, const char* in_text)
        {
            m_list->AppendNode(nullptr == in_text
                                   ? SharedPtr<ETValueExpr>(new ETNull())
                                   : ETLiteralFactory::MakeNewLiteral(Support::talvo_wstring(in_text), *in_type));
            m_types.push_back(in_type.Get());
            m_owned.push_back(std::move(in_type));
            return *this;
        }

        LiteralArguments& Add(talvo_int16 in_sqlType, const char* in_text)
        {
            return Add(MakeType(in_sqlType), in_text);
        }

        /// An argument node of the caller's own.
        LiteralArguments& Add(AutoPtr<Support::SqlTypeMetadata> in_type, SharedPtr<ETValueExpr> in_node)
        {
            m_list->AppendNode(in_node);
            m_types.push_back(in_type.Get());
            m_owned.push_back(std::move(in_type));
            return *this;
        }

        ETArgsMetadata Types() const { return ETArgsMetadata(m_types.data(), m_types.size()); }

        /// A node of class F over these arguments (which it takes), with F's further arguments.
        template <class F, class... Extra>
        SharedPtr<ETValueExpr> Make(Extra... in_extra)
        {
            return SharedPtr<ETValueExpr>(new F(Types(), std::move(m_list), in_extra...));
        }

        AutoPtr<ETValueList> m_list;
        std::vector<const Support::SqlTypeMetadata*> m_types;
        std::vector<AutoPtr<Support::SqlTypeMetadata>> m_owned;
    };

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
