#include "SQLEngine/Parser/PSAbstractParseTreeBuilder.h"

#include "DSI/Core/IConnection.h"
#include "SQLEngine/Parser/PSKeywordTable.h"
#include "SQLEngine/Parser/PSLexer.h"
#include "SQLEngine/Parser/PSLimitChecker.h"
#include "SQLEngine/Parser/PSParseNodes.h"
#include "SQLEngine/Parser/PSParseSubTreeBuilder.h"
#include "SQLEngine/Parser/PSParser.h"
#include "SQLEngine/Parser/PSParserException.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Messages/DSIMessageSource.h"
#include "Support/PlatformAbstraction/NumberConverter.h"

#include "SQLEngine/Parser/PSParseTreeGrammar.hpp"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

namespace Talvo
{
namespace SQLEngine
{
using Support::talvo_wstring;

namespace
{
    const char PS_ERROR_MARKER[] = "<<< ??? >>>";

    /// UTF-8 text as a wide string.
    talvo_wstring FromUtf8(const char* in_text, size_t in_length)
    {
        return talvo_wstring(in_text, static_cast<talvo_int32>(in_length), Support::ENC_UTF8);
    }

    /// The precision a literal node gives, or in_default for any other node. Digits only (the
    /// grammar takes an unsigned integer literal); values past the 32-bit range saturate, as
    /// they are out of every precision's range anyway.
    talvo_uint32 PrecisionOf(PSParseNode* in_node, talvo_uint32 in_default)
    {
        if ((nullptr == in_node) || (PS_DT_LITERAL != in_node->GetDataType()))
        {
            return in_default;
        }
        const talvo_wstring& text = in_node->ToString();
        talvo_uint64 value = 0;
        for (talvo_int32 i = 0; i < text.GetLength(); ++i)
        {
            const UChar digit = text.CharAt(i);
            TALVO_ASSERT_MSG(('0' <= digit) && (digit <= '9'), "A precision is an unsigned integer");
            value = value * 10 + (digit - '0');
            if (value > std::numeric_limits<talvo_uint32>::max())
            {
                return std::numeric_limits<talvo_uint32>::max();
            }
        }
        return static_cast<talvo_uint32>(value);
    }

    /// The message without the "[vendor][component] (code) " the message source puts first: the
    /// text becomes a parameter of "ParsingFailure", whose own text carries that prefix.
    talvo_wstring WithoutSourcePrefix(const talvo_wstring& in_text)
    {
        if ((0 == in_text.GetLength()) || ('[' != in_text.CharAt(0)))
        {
            return in_text;
        }
        const talvo_int32 code = in_text.Find(talvo_wstring(L"] ("), 0);
        if (code < 0)
        {
            return in_text;
        }
        talvo_int32 end = code + 3;
        while ((end < in_text.GetLength()) && ('0' <= in_text.CharAt(end)) && (in_text.CharAt(end) <= '9'))
        {
            ++end;
        }
        if ((end + 1 >= in_text.GetLength()) || (')' != in_text.CharAt(end)) || (' ' != in_text.CharAt(end + 1)))
        {
            return in_text;
        }
        return in_text.Substr(end + 2);
    }

    bool IsAbsent(PSParseNode* in_node)
    {
        return (nullptr == in_node) || (PS_DT_NULL == in_node->GetDataType());
    }

    constexpr size_t STRING_OBJECT_BYTES = 2 * 64;

    /// The heap bytes of a node's text of in_characters UTF-16 units, and of its copy.
    size_t TextBytes(size_t in_characters)
    {
        constexpr size_t STRING_INLINE_CHARACTERS = 27;
        return (in_characters > STRING_INLINE_CHARACTERS) ? 2 * 2 * (in_characters + 1) : 0;
    }

    // What a node holds beyond its own bytes, as the heap counts it, rounded up: its slots in the
    // pool and in its parent's child list, each up to three times as large while they grow, and
    // the text of a leaf (the string object, twice for the copy it was made from, and two bytes
    // a character past the room inside it, twice as well).
    size_t NodeBytesBeyondItself(const PSParseNode& in_node)
    {
        constexpr size_t SLOT_BYTES = 2 * 3 * sizeof(PSParseNode*);
        const PSDataType type = in_node.GetDataType();
        if ((PS_DT_IDENTIFIER != type) && (PS_DT_LITERAL != type) && (PS_DT_SCALARORAGGRFN != type))
        {
            // No text of its own, or one of a few bytes (an interval's).
            return SLOT_BYTES;
        }
        const size_t characters = static_cast<size_t>(in_node.ToString().GetLength());
        return SLOT_BYTES + STRING_OBJECT_BYTES + TextBytes(characters);
    }

    /// The UTF-16 units in_text converts to, or fewer (a byte that is no UTF-8 may take a unit
    /// of its own): one a character, two beyond the Basic Multilingual Plane.
    size_t Utf16UnitsAtLeast(const char* in_text, size_t in_length)
    {
        size_t units = 0;
        for (size_t i = 0; i < in_length; ++i)
        {
            const unsigned char byte = static_cast<unsigned char>(in_text[i]);
            units += (0x80 != (byte & 0xC0)) + (0xF0 == (byte & 0xF8));
        }
        return units;
    }
}

PSAbstractParseTreeBuilder::PSAbstractParseTreeBuilder(DSI::IConnection& in_connection, PSLimitChecker& in_checker,
                                                       const talvo_wstring& in_statement)
    : m_root(nullptr),
      m_connection(&in_connection),
      m_lexer(new PSLexer()),
      m_limitChecker(&in_checker),
      m_statement(in_statement.GetAsAnsiString(Support::ENC_UTF8)),
      m_parameterCounter(1),
      m_secondCounter(1),
      m_isOutOfMemory(false),
      m_isStacksFull(false),
      m_textBlock(nullptr),
      m_textBlockLeft(0),
      m_textBlockSize(0),
      m_parseBytes(0),
      m_parseBytesLimit(PS_PARSE_MEMORY_FLOOR + PS_PARSE_MEMORY_PER_TEXT_BYTE * m_statement.size())
{
    m_limitChecker->CheckMaxStatementLen(static_cast<talvo_uint32>(in_statement.GetLength()));
    // The statement as read here and the lexer's copy of it.
    CountParseBytes(2 * m_statement.size());
}

PSAbstractParseTreeBuilder::~PSAbstractParseTreeBuilder()
{
}

int PSAbstractParseTreeBuilder::GetBareLimitColumn(const PSParseNode* in_query) const
{
    const auto found = m_bareLimits.find(in_query);
    return (m_bareLimits.end() == found) ? 0 : found->second;
}

template <typename T, typename... Args>
T* PSAbstractParseTreeBuilder::NewNode(Args&&... in_args)
{
    return new (GetNodeArena()) T(std::forward<Args>(in_args)...);
}

template <typename T>
T* PSAbstractParseTreeBuilder::AddNode(T* in_node)
{
    Add(in_node);
    CountParseBytes(sizeof(T) + NodeBytesBeyondItself(*in_node));
    return in_node;
}

void PSAbstractParseTreeBuilder::CountParseBytes(size_t in_bytes)
{
    m_parseBytes += in_bytes;
    if (m_parseBytes > m_parseBytesLimit)
    {
        ThrowTooLargeToParse();
    }
}

void PSAbstractParseTreeBuilder::ThrowTooLargeToParse() const
{
    const std::vector<talvo_wstring> params{ Support::NumberConverter::ConvertUInt64ToWString(m_parseBytesLimit),
                                             Support::NumberConverter::ConvertUInt64ToWString(m_statement.size()) };
    const talvo_wstring key(L"StatementTooLargeToParse");
    TALVO_THROW(SESqlEngineException(Support::SQLState("54001"), key, params));
}

void PSAbstractParseTreeBuilder::CheckCharLiteralFits(const char* in_literal, size_t in_length)
{
    // The node's text is the literal without its quotes, each doubled quote made one: what
    // NodeText will count for it, less what the parse counts in between.
    TALVO_ASSERT(2 <= in_length);
    const size_t quotes = static_cast<size_t>(std::count(in_literal + 1, in_literal + in_length - 1, '\''));
    const size_t units = Utf16UnitsAtLeast(in_literal + 1, in_length - 2) - quotes / 2;
    if (m_parseBytes + (in_length + 1) + TextBytes(units) > m_parseBytesLimit)
    {
        ThrowTooLargeToParse();
    }
}

talvo_wstring PSAbstractParseTreeBuilder::NodeText(const char* in_text)
{
    // A long literal is refused before its wide copies are made, which would take four times
    // its bytes again only to be freed.
    const size_t length = std::strlen(in_text);
    if (m_parseBytes + TextBytes(Utf16UnitsAtLeast(in_text, length)) > m_parseBytesLimit)
    {
        ThrowTooLargeToParse();
    }
    return FromUtf8(in_text, length);
}

template <typename Make>
auto PSAbstractParseTreeBuilder::MakeNode(Make in_make) -> decltype(in_make())
{
    try
    {
        return AddNode(in_make());
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

PSNonTerminalParseNode* PSAbstractParseTreeBuilder::BuildNonTerminalNode(PSNonTerminalType in_type)
{
    return MakeNode([&] { return NewNode<PSNonTerminalParseNode>(in_type); });
}

PSNonTerminalParseNode* PSAbstractParseTreeBuilder::BuildNonTerminalNodeAndAdd(PSNonTerminalType in_type,
                                                                               PSParseNode* in_first,
                                                                               PSParseNode* in_second)
{
    PSNonTerminalParseNode* node = BuildNonTerminalNode(in_type);
    if ((nullptr == node) || (nullptr == in_first) || (nullptr == in_second))
    {
        return nullptr;
    }
    try
    {
        node->AddChild(in_first);
        node->AddChild(in_second);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
    return node;
}

PSIdentifierParseNode* PSAbstractParseTreeBuilder::BuildIdentifierNode(const char* in_identifier, bool in_isQuoted)
{
    TALVO_FATAL_ASSERT(in_identifier);
    return MakeNode([&] {
        return NewNode<PSIdentifierParseNode>(NodeText(in_identifier), in_isQuoted);
    });
}

PSIdentifierParseNode* PSAbstractParseTreeBuilder::BuildKeywordIdentifierNode(const char* in_text)
{
    TALVO_FATAL_ASSERT(in_text);
    GetLimitChecker()->CheckMaxIdentifierLen(in_text);
    return BuildIdentifierNode(in_text, false);
}

PSParameterParseNode* PSAbstractParseTreeBuilder::BuildParameterNode()
{
    PSParameterParseNode* node = MakeNode([&] { return NewNode<PSParameterParseNode>(m_parameterCounter, false); });
    if (nullptr != node)
    {
        ++m_parameterCounter;
    }
    return node;
}

PSParameterParseNode* PSAbstractParseTreeBuilder::BuildDefaultParameterNode()
{
    return MakeNode([&] { return NewNode<PSParameterParseNode>(PS_DEFAULT_PARAMETER_INDEX, true); });
}

PSLiteralParseNode* PSAbstractParseTreeBuilder::BuildLiteralNode(const char* in_text, PSLiteralType in_type)
{
    TALVO_ASSERT(nullptr != in_text);
    return MakeNode([&] { return NewNode<PSLiteralParseNode>(NodeText(in_text), in_type); });
}

bool PSAbstractParseTreeBuilder::DiscardLast(PSParseNode&, size_t)
{
    return false;
}

namespace
{
    // A literal an IN list's literal list can hold, alone or under one minus sign (then
    // out_minus is the sign's node, else null).
    PSLiteralParseNode* HeldLiteral(PSParseNode* in_value, PSParseNode*& out_minus)
    {
        out_minus = nullptr;
        if (nullptr == in_value)
        {
            return nullptr;
        }
        PSParseNode* literal = in_value;
        if ((PS_DT_PARENT == in_value->GetDataType()) && (PS_NT_UNARY_MINUS_SIGN == in_value->GetNonTerminalType()) &&
            (1 == in_value->GetChildCount()))
        {
            literal = in_value->GetChild(0);
            if ((nullptr == literal) || (PS_DT_LITERAL != literal->GetDataType()) ||
                !PSLiteralValues::IsNegatableKind(literal->GetLiteralType()))
            {
                return nullptr;
            }
            out_minus = in_value;
        }
        if ((PS_DT_LITERAL != literal->GetDataType()) || !PSLiteralValues::IsHeldKind(literal->GetLiteralType()) ||
            literal->ToString().IsNull())
        {
            return nullptr;
        }
        return static_cast<PSLiteralParseNode*>(literal);
    }
}

PSParseNode* PSAbstractParseTreeBuilder::BuildInValueList(PSParseNode* in_value)
{
    if (nullptr == in_value)
    {
        return nullptr;
    }
    PSParseNode* minus = nullptr;
    if (nullptr == HeldLiteral(in_value, minus))
    {
        PSNonTerminalParseNode* list = BuildNonTerminalNode(PS_NT_VALUE_LIST);
        return (nullptr == list) ? nullptr : AppendInValue(list, in_value);
    }
    try
    {
        Support::SharedPtr<PSLiteralValues> values(new PSLiteralValues());
        PSParseNode* list = MakeNode([&] { return NewNode<PSLiteralListParseNode>(values); });
        return (nullptr == list) ? nullptr : AppendInValue(list, in_value);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

PSParseNode* PSAbstractParseTreeBuilder::BuildInValue(const PSLiteralValues& in_values, size_t in_index)
{
    PSParseNode* literal =
        MakeNode([&] { return NewNode<PSLiteralParseNode>(in_values.GetText(in_index), in_values.GetKind(in_index)); });
    if ((nullptr == literal) || !in_values.IsNegated(in_index))
    {
        return literal;
    }
    PSNonTerminalParseNode* minus = BuildNonTerminalNode(PS_NT_UNARY_MINUS_SIGN);
    if (nullptr == minus)
    {
        return nullptr;
    }
    minus->AddChild(literal);
    return minus;
}

PSParseNode* PSAbstractParseTreeBuilder::AppendInValue(PSParseNode* in_list, PSParseNode* in_value)
{
    if ((nullptr == in_list) || (nullptr == in_value))
    {
        return nullptr;
    }
    try
    {
        PSParseNode* minus = nullptr;
        PSLiteralParseNode* literal = HeldLiteral(in_value, minus);
        if (PS_DT_LITERAL_LIST == in_list->GetDataType())
        {
            const Support::SharedPtr<PSLiteralValues>& values =
                static_cast<PSLiteralListParseNode*>(in_list)->GetValues();
            if (nullptr != literal)
            {
                values->Append(literal->GetLiteralType(), literal->ToString(), nullptr != minus);
                // The text is in the list now: the nodes, made last, give their memory back.
                if ((nullptr == minus) || DiscardLast(*minus, sizeof(PSNonTerminalParseNode)))
                {
                    DiscardLast(*literal, sizeof(PSLiteralParseNode));
                }
                return in_list;
            }
            // Another kind of value: the literals become nodes again, in their order.
            PSNonTerminalParseNode* list = BuildNonTerminalNode(PS_NT_VALUE_LIST);
            if (nullptr == list)
            {
                return nullptr;
            }
            for (size_t i = 0; i < values->GetCount(); ++i)
            {
                PSParseNode* element = BuildInValue(*values, i);
                if (nullptr == element)
                {
                    return nullptr;
                }
                list->AddChild(element);
            }
            in_list = list;
        }
        in_list->AddChild(in_value);
        return in_list;
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

void PSAbstractParseTreeBuilder::FinishInValueList(PSParseNode* in_list)
{
    if ((nullptr != in_list) && (PS_DT_LITERAL_LIST == in_list->GetDataType()))
    {
        static_cast<PSLiteralListParseNode*>(in_list)->GetValues()->ShrinkToFit();
    }
}

PSScalarOrAggrFnParseNode* PSAbstractParseTreeBuilder::BuildScalarOrAggrFnNode(const char* in_name, bool in_isQuoted)
{
    TALVO_ASSERT(nullptr != in_name);
    return MakeNode(
        [&] { return NewNode<PSScalarOrAggrFnParseNode>(NodeText(in_name), in_isQuoted); });
}

PSFlagParseNode* PSAbstractParseTreeBuilder::BuildFlagNode(PSNonTerminalType in_type, PSFlagValue in_value)
{
    return MakeNode([&] { return NewNode<PSFlagParseNode>(in_type, in_value); });
}

PSNullParseNode* PSAbstractParseTreeBuilder::BuildNullNode()
{
    return MakeNode([&] { return NewNode<PSNullParseNode>(); });
}

PSNonTerminalParseNode* PSAbstractParseTreeBuilder::BuildIntervalDataTypeNode(PSIntervalDataType in_type,
                                                                              PSParseNode* in_leadingPrecision,
                                                                              PSParseNode* in_fractionalPrecision)
{
    PSNonTerminalParseNode* dataType = BuildNonTerminalNode(PS_NT_DATA_TYPE);
    if (nullptr == dataType)
    {
        return nullptr;
    }
    const talvo_uint32 leading = PrecisionOf(in_leadingPrecision, 9);
    if ((leading < 1) || (9 < leading))
    {
        TALVO_THROW(PSParserException(m_errorInfo, talvo_wstring(L"LeadingPrecisionRangeError")));
    }
    const talvo_uint32 fractional = PrecisionOf(in_fractionalPrecision, 9);
    if (9 < fractional)
    {
        TALVO_THROW(PSParserException(m_errorInfo, talvo_wstring(L"FractionalPrecisionRangeError")));
    }
    try
    {
        dataType->AddChild(AddNode(NewNode<PSIntervalDataTypeParseNode>(in_type, leading, fractional)));
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
    return dataType;
}

PSIntervalLiteralParseNode* PSAbstractParseTreeBuilder::BuildIntervalLiteralNode(PSLiteralType in_type,
                                                                                 PSParseNode* in_sign,
                                                                                 PSParseNode* in_quotedString,
                                                                                 PSParseNode* in_leadingPrecision,
                                                                                 PSParseNode* in_fractionalPrecision)
{
    TALVO_ASSERT((PS_LITERAL_INTERVAL_YEAR <= in_type) && (in_type <= PS_LITERAL_INTERVAL_SECOND));
    TALVO_ASSERT(PSLiteralHasSeconds(in_type) || IsAbsent(in_fractionalPrecision));
    TALVO_ASSERT(nullptr != in_quotedString);
    try
    {
        talvo_wstring value = in_quotedString->ToString();
        if (1 < value.GetLength())
        {
            value = value.Substr(1, value.GetLength() - 2);
            value.Trim();
            if ((nullptr != in_sign) && (PS_DT_LITERAL == in_sign->GetDataType()))
            {
                value = in_sign->ToString() + value;
            }
        }
        const talvo_uint32 leading = PrecisionOf(in_leadingPrecision, 2);
        if ((leading < 1) || (9 < leading))
        {
            TALVO_THROW(PSParserException(m_errorInfo, talvo_wstring(L"LeadingPrecisionRangeError")));
        }
        talvo_uint32 fractional = 0;
        if (PSLiteralHasSeconds(in_type))
        {
            fractional = PrecisionOf(in_fractionalPrecision, 6);
            if (9 < fractional)
            {
                TALVO_THROW(PSParserException(m_errorInfo, talvo_wstring(L"FractionalPrecisionRangeError")));
            }
        }
        return AddNode(NewNode<PSIntervalLiteralParseNode>(in_type, value, static_cast<talvo_uint8>(leading),
                                                           static_cast<talvo_uint8>(fractional)));
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

PSNonTerminalParseNode* PSAbstractParseTreeBuilder::BuildReturnEscapeNode(PSParseNode* in_columnNameList,
                                                                          PSParseNode* in_quotedQuery)
{
    TALVO_ASSERT((nullptr != in_columnNameList) && (PS_DT_PARENT == in_columnNameList->GetDataType()) &&
                 (PS_NT_COLUMN_NAME_LIST == in_columnNameList->GetNonTerminalType()));
    TALVO_ASSERT(nullptr != in_quotedQuery);
    if (IsNested())
    {
        // Return escapes do not nest.
        TALVO_THROW(PSParserException(m_errorInfo, talvo_wstring(L"ParsingFailure")));
    }
    PSNonTerminalParseNode* escape = BuildNonTerminalNode(PS_NT_RETURN_ESCAPE);
    if (nullptr == escape)
    {
        return nullptr;
    }
    const talvo_wstring& query = in_quotedQuery->ToString();
    const talvo_int32 length = query.GetLength();
    TALVO_ASSERT((2 <= length) && ('\'' == query.CharAt(0)) && ('\'' == query.CharAt(length - 1)));

    PSLimitChecker nestedChecker(*m_limitChecker);
    PSParseSubTreeBuilder nested(*this, nestedChecker, query.Substr(1, length - 2));
    PSParseNode* statement = nested.BuildParseTree();
    if (nullptr == statement)
    {
        return nullptr;
    }
    try
    {
        escape->AddChild(in_columnNameList);
        escape->AddChild(statement);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
    m_limitChecker->CheckReturnEscape(*escape);
    return escape;
}

void PSAbstractParseTreeBuilder::AdaptDataTypeNodeForCastConvertParams(PSParseNode* in_target,
                                                                       PSParseNode* in_dataTypeNode)
{
    TALVO_ASSERT((nullptr != in_target) && (nullptr != in_dataTypeNode));
    PSParseNode* type = in_dataTypeNode->GetChild(0);
    if (PS_DT_INTERVAL_DATATYPE != type->GetDataType())
    {
        in_target->AddChild(type);
        in_target->AddChildren(in_dataTypeNode->GetChild(1));
        return;
    }
    // An interval type travels as its plain text and its precisions in decimal.
    PSIntervalDataTypeParseNode* interval = static_cast<PSIntervalDataTypeParseNode*>(type);
    in_target->AddChild(AddNode(NewNode<PSLiteralParseNode>(interval->GetPlainTypeString(), PS_LITERAL_DATATYPE)));
    in_target->AddChild(AddNode(NewNode<PSLiteralParseNode>(
        Support::NumberConverter::ConvertUInt32ToWString(interval->GetLeadingFieldPrecision()), PS_LITERAL_USINT)));
    if (PSIntervalHasSeconds(interval->GetIntervalDataType()))
    {
        in_target->AddChild(AddNode(NewNode<PSLiteralParseNode>(
            Support::NumberConverter::ConvertUInt32ToWString(interval->GetFractionalSecondsPrecision()),
            PS_LITERAL_USINT)));
    }
}

char* PSAbstractParseTreeBuilder::AllocateUTF8Buffer(size_t in_length)
{
    CountParseBytes(in_length);
    // Texts are cut from blocks, a long one getting a block of its own: a long statement has
    // tens of thousands of tokens, each freed one by one otherwise. The first block is small and
    // each next one twice the last, up to 8 KB: a short statement's few tokens then take no
    // large request, which makes the heap merge its free chunks. Only the piece cut is cleared.
    constexpr size_t firstBlockSize = 512;
    constexpr size_t blockSize = 8192;
    if (in_length > m_textBlockLeft)
    {
        const size_t next = (0 == m_textBlockSize) ? firstBlockSize : std::min(2 * m_textBlockSize, blockSize);
        if (in_length > next)
        {
            char* block = new char[in_length]();
            m_utf8Buffers.push_back(block);
            return block;
        }
        char* block = new char[next];
        m_utf8Buffers.push_back(block);
        m_textBlock = block;
        m_textBlockLeft = next;
        m_textBlockSize = next;
    }
    char* buffer = m_textBlock;
    std::memset(buffer, 0, in_length);
    m_textBlock += in_length;
    m_textBlockLeft -= in_length;
    return buffer;
}

void PSAbstractParseTreeBuilder::SetErrorMessageAndPosition(const talvo_wstring& in_message, int in_position)
{
    SetErrorMessageAndPosition(in_message, std::vector<talvo_wstring>(), in_position);
}

void PSAbstractParseTreeBuilder::SetErrorMessageAndPosition(const talvo_wstring& in_message,
                                                            const std::vector<talvo_wstring>& in_params,
                                                            int in_position)
{
    try
    {
        talvo_wstring text;
        talvo_int32 nativeErrorCode = -1;
        Support::SharedPtr<DSI::DSIMessageSource> source = m_connection->GetMessageSource();
        if (!source.IsNull())
        {
            source->LoadMessage(m_connection->GetLocale(), in_message, Support::SQL_ENGINE_ERROR, in_params, text,
                                nativeErrorCode);
        }
        m_errorInfo.m_messageText = (-1 == nativeErrorCode) ? in_message : WithoutSourcePrefix(text);
        m_errorInfo.m_isRecorded = true;
        m_root = nullptr;
        m_errorInfo.m_position = (in_position < 0) ? 0 : static_cast<talvo_uint32>(in_position);
        m_errorInfo.m_isError = true;
    }
    catch (const std::bad_alloc&)
    {
        m_isOutOfMemory = true;
    }
}

void PSAbstractParseTreeBuilder::Parse()
{
    // Token texts end at a NUL, so a NUL inside a literal or a name would silently cut it short.
    const size_t nul = m_statement.find('\0');
    if (std::string::npos != nul)
    {
        SetErrorMessageAndPosition(talvo_wstring(L"NulCharacterInStatement"), static_cast<int>(nul + 1));
        if (m_isOutOfMemory)
        {
            TALVO_THROW(std::bad_alloc());
        }
        ThrowParsingFailure();
    }

    PSCheckParenthesisDepth(m_statement);
    m_lexer->SetStringToParse(m_statement);
    m_parameterCounter = 1;
    m_secondCounter = 1;
    m_isOutOfMemory = false;
    m_isStacksFull = false;

    const int result = yyparse(this);

    m_utf8Buffers.clear();
    m_textBlock = nullptr;
    m_textBlockLeft = 0;
    m_textBlockSize = 0;
    if (m_isOutOfMemory)
    {
        TALVO_THROW(std::bad_alloc());
    }
    if (m_isStacksFull)
    {
        PSRaiseNestedTooDeepToParse(m_statement);
    }
    if (m_errorInfo.m_isError)
    {
        ThrowParsingFailure();
    }
    if (0 != result)
    {
        TALVO_THROW(PSParserLogicException(talvo_wstring(L"UknownParsingFailure")));
    }
}

void PSAbstractParseTreeBuilder::ThrowParsingFailure()
{
    // The marker goes before the byte at position - 1: right after the token where the parse
    // stopped, as every byte consumed counts in the columns.
    size_t index = (0 == m_errorInfo.m_position) ? 0 : m_errorInfo.m_position - 1;
    if (index > m_statement.size())
    {
        index = m_statement.size();
    }
    // A long statement shows only the text around the marker: a message holding it whole, of
    // any size, is more than an application can read (a SQLSMALLINT counts its length).
    constexpr size_t SHOWN_BEFORE = 1024;
    constexpr size_t SHOWN_AFTER = 256;
    const auto isContinuation = [&](size_t in_at) {
        return (in_at < m_statement.size()) &&
               (0x80 == (static_cast<unsigned char>(m_statement[in_at]) & 0xC0));
    };
    size_t first = (index > SHOWN_BEFORE) ? index - SHOWN_BEFORE : 0;
    while ((0 < first) && isContinuation(first))
    {
        --first;
    }
    size_t last = std::min(m_statement.size(), index + SHOWN_AFTER);
    while ((last < m_statement.size()) && isContinuation(last))
    {
        ++last;
    }
    std::string marked = (0 < first) ? "..." : "";
    marked.append(m_statement, first, index - first);
    marked += PS_ERROR_MARKER;
    marked.append(m_statement, index, last - index);
    if (last < m_statement.size())
    {
        marked += "...";
    }
    std::vector<talvo_wstring> params;
    params.push_back(m_errorInfo.m_messageText);
    params.push_back(FromUtf8(marked.data(), marked.size()));
    TALVO_THROW(PSParserException(m_errorInfo, talvo_wstring(L"ParsingFailure"), params));
}
}
}

void yyerror(const YYLTYPE* in_location, Talvo::SQLEngine::PSAbstractParseTreeBuilder* in_builder,
             const char* in_message)
{
    using Talvo::SQLEngine::PSLexerToken;
    TALVO_FATAL_ASSERT(in_location);
    TALVO_FATAL_ASSERT(in_builder);
    TALVO_ASSERT(nullptr != in_message);
    // Bison's word for stacks at YYMAXDEPTH, and for a stack block that could not be had, which
    // the allocation itself has already marked.
    if (0 == std::strcmp(in_message, "memory exhausted"))
    {
        if (!in_builder->IsOutOfMemory())
        {
            in_builder->SetStacksFull();
        }
        return;
    }
    try
    {
        // A reserved word where the grammar wanted something else is most often a name that
        // needs quotes: say so. The vendor markers --(* and *)-- share the tokens of reserved
        // words without being words.
        const PSLexerToken& last = in_builder->GetLexer()->GetContext().GetLastToken();
        const std::string& statement = in_builder->GetStatement();
        if ((0 == std::strcmp(in_message, "syntax error")) && (last.m_lastColumn == in_location->last_column) &&
            Talvo::SQLEngine::PSIsReservedKeywordToken(last.m_code) && (2 <= last.m_firstColumn) &&
            (static_cast<size_t>(last.m_lastColumn - 1) <= statement.size()))
        {
            const size_t start = static_cast<size_t>(last.m_firstColumn - 2);
            const size_t length = static_cast<size_t>(last.m_lastColumn - last.m_firstColumn + 1);
            const Talvo::SQLEngine::PSKeyword* word =
                Talvo::SQLEngine::PSLookUpKeyword(statement.data() + start, length);
            if ((nullptr != word) && (word->m_token == last.m_code))
            {
                std::vector<Talvo::Support::talvo_wstring> params;
                params.push_back(Talvo::SQLEngine::FromUtf8(statement.data() + start, length));
                in_builder->SetErrorMessageAndPosition(Talvo::Support::talvo_wstring(L"SyntaxErrorAtReservedWord"),
                                                       params, in_location->last_column);
                return;
            }
        }
        in_builder->SetErrorMessageAndPosition(
            Talvo::SQLEngine::FromUtf8(in_message, std::strlen(in_message)), in_location->last_column);
    }
    catch (const std::bad_alloc&)
    {
        in_builder->SetOutOfMemory();
    }
}
