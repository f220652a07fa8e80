#pragma once
// The parse tree as text for the tests and the corpus: one node per line, indented two spaces
// per level, with everything the algebra tree builder reads of the node:
//   PS_NT_SELECT_STATEMENT                          a non-terminal, by its type's enumerator
//   FLAG PS_NT_SET_QUANTIFIER_OPT PS_FLAG_DISTINCT  the construct and the flag
//   ID "a"  /  ID "a" quoted                        an identifier
//   LITERAL PS_LITERAL_CHARSTR "'x'"                a literal's type and text
//   INTERVAL_LITERAL PS_LITERAL_INTERVAL_DAY "1" 2 6    type, value, leading and fractional precision
//   INTERVAL_TYPE PS_INTERVAL_DAY 9 9               type, leading and fractional precision
//   PARAM 1  /  PARAM 65535 default                 index and default-value flag
//   FN "COUNT"                                      a function name
//   NULL                                            an absent part
// Texts are in double quotes with \\, \", \n, \r, \t and \xHH for other control bytes. The tree
// is walked without recursion: the corpus holds trees as deep as the parser allows.

#include "SQLEngine/Parser/PSParseNodes.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace TalvoTest
{
    /// in_text (UTF-8) in double quotes, escaped as the printer writes texts.
    inline std::string QuoteParseText(const std::string& in_text)
    {
        std::string out = "\"";
        for (const char c : in_text)
        {
            const unsigned char byte = static_cast<unsigned char>(c);
            switch (c)
            {
                case '\\': out += "\\\\"; break;
                case '"': out += "\\\""; break;
                case '\n': out += "\\n"; break;
                case '\r': out += "\\r"; break;
                case '\t': out += "\\t"; break;
                default:
                    if ((byte < 0x20) || (0x7F == byte))
                    {
                        char hex[5];
                        std::snprintf(hex, sizeof(hex), "\\x%02X", byte);
                        out += hex;
                    }
                    else
                    {
                        out += c;
                    }
            }
        }
        return out + "\"";
    }

    /// One node's line, without indentation.
    class ParseNodeLine : public Talvo::SQLEngine::IParseTreeVisitor
    {
    public:
        static std::string Of(Talvo::SQLEngine::PSParseNode& in_node)
        {
            ParseNodeLine line;
            in_node.AcceptVisitor(line);
            return line.m_line;
        }

        void VisitNonTerminalParseNode(Talvo::SQLEngine::PSNonTerminalParseNode* in_node) override
        {
            m_line = Name(Talvo::SQLEngine::PSGetNonTerminalEnumName(in_node->GetNonTerminalType()),
                          in_node->GetNonTerminalType());
        }

        void VisitNullParseNode(Talvo::SQLEngine::PSNullParseNode*) override { m_line = "NULL"; }

        void VisitFlagParseNode(Talvo::SQLEngine::PSFlagParseNode* in_node) override
        {
            m_line = "FLAG " +
                     Name(Talvo::SQLEngine::PSGetNonTerminalEnumName(in_node->GetNonTerminalType()),
                          in_node->GetNonTerminalType()) +
                     " " + Name(Talvo::SQLEngine::PSGetFlagEnumName(in_node->GetFlagValue()), in_node->GetFlagValue());
        }

        void VisitIdentifierParseNode(Talvo::SQLEngine::PSIdentifierParseNode* in_node) override
        {
            m_line = "ID " + Text(in_node->ToString()) + (in_node->IsQuoted() ? " quoted" : "");
        }

        void VisitParameterParseNode(Talvo::SQLEngine::PSParameterParseNode* in_node) override
        {
            m_line = "PARAM " + std::to_string(in_node->GetIndex()) + (in_node->IsDefaultValue() ? " default" : "");
        }

        void VisitLiteralParseNode(Talvo::SQLEngine::PSLiteralParseNode* in_node) override
        {
            m_line = "LITERAL " + LiteralType(in_node->GetLiteralType()) + " " + Text(in_node->ToString());
        }

        void VisitIntervalLiteralParseNode(Talvo::SQLEngine::PSIntervalLiteralParseNode* in_node) override
        {
            m_line = "INTERVAL_LITERAL " + LiteralType(in_node->GetLiteralType()) + " " + Text(in_node->ToString()) + " " +
                     std::to_string(in_node->GetLeadingFieldPrecision()) + " " +
                     std::to_string(in_node->GetFractionalSecondsPrecision());
        }

        void VisitIntervalDataTypeParseNode(Talvo::SQLEngine::PSIntervalDataTypeParseNode* in_node) override
        {
            m_line = "INTERVAL_TYPE " +
                     Name(Talvo::SQLEngine::PSGetIntervalDataTypeEnumName(in_node->GetIntervalDataType()),
                          in_node->GetIntervalDataType()) +
                     " " + std::to_string(in_node->GetLeadingFieldPrecision()) + " " +
                     std::to_string(in_node->GetFractionalSecondsPrecision());
        }

        void VisitScalarOrAggrFnParseNode(Talvo::SQLEngine::PSScalarOrAggrFnParseNode* in_node) override
        {
            m_line = "FN " + Text(in_node->ToString());
        }

        void VisitLiteralListParseNode(Talvo::SQLEngine::PSLiteralListParseNode* in_node) override
        {
            const Talvo::SQLEngine::PSLiteralValues& values = *in_node->GetValues();
            m_line = "LITERAL_LIST";
            for (size_t i = 0; i < values.GetCount(); ++i)
            {
                m_line += std::string((0 == i) ? " " : ", ") + (values.IsNegated(i) ? "-" : "") + LiteralType(values.GetKind(i)) +
                          " " + Text(values.GetText(i));
            }
        }

    private:
        // An enumerator's name, or the number where the value has none.
        static std::string Name(const char* in_name, talvo_int32 in_value)
        {
            return (nullptr != in_name) ? std::string(in_name) : "?" + std::to_string(in_value);
        }

        static std::string LiteralType(Talvo::SQLEngine::PSLiteralType in_type)
        {
            return Name(Talvo::SQLEngine::PSGetLiteralTypeEnumName(in_type), in_type);
        }

        static std::string Text(const Talvo::Support::talvo_wstring& in_text)
        {
            return in_text.IsNull() ? std::string("<NULL>")
                                    : QuoteParseText(in_text.GetAsAnsiString(Talvo::Support::ENC_UTF8));
        }

        std::string m_line;
    };

    /// The tree under in_root, one line per node, each ended by "\n". A node reached through
    /// two parents prints under each.
    inline std::string PrintParseTree(Talvo::SQLEngine::PSParseNode* in_root)
    {
        std::string out;
        std::vector<std::pair<Talvo::SQLEngine::PSParseNode*, size_t>> pending{{in_root, 0}};
        while (!pending.empty())
        {
            const auto [node, depth] = pending.back();
            pending.pop_back();
            out.append(2 * depth, ' ');
            if (nullptr == node)
            {
                out += "<null pointer>\n";
                continue;
            }
            out += ParseNodeLine::Of(*node) + "\n";
            for (size_t i = node->GetChildCount(); 0 < i; --i)
            {
                pending.emplace_back(node->GetChild(i - 1), depth + 1);
            }
        }
        return out;
    }
}
