/*
 * Picks out of a list of conjuncts the ones an index on one relation could seek, and appends a
 * predicate for each to the caller's vector. ExtractIndexablePredicates feeds the conjuncts in
 * order to an Extraction, which branches on the node type. Equality, IN, LIKE and null tests are
 * appended at once, whereas range bounds wait in two maps until the opposite bound on the same
 * column turns up. Finish must therefore run after the last Add, or the unpaired bounds would be
 * lost. A conjunct of an unsuitable form is passed over without an error.
 */
#include "SQLEngine/Indexes/AEIndexUtilities.h"

#include "SQLEngine/AEManipulator/AETreeSearcher.h"
#include "SQLEngine/AETree/Boolean/AEComparison.h"
#include "SQLEngine/AETree/Boolean/AEInPredicate.h"
#include "SQLEngine/AETree/Boolean/AELikePredicate.h"
#include "SQLEngine/AETree/Boolean/AENot.h"
#include "SQLEngine/AETree/Boolean/AENullPredicate.h"
#include "SQLEngine/AETree/Relational/AENamedRelationalExpr.h"
#include "SQLEngine/AETree/Value/AEColumn.h"
#include "SQLEngine/AETree/Value/AELiteral.h"
#include "SQLEngine/AETree/Value/AEProxyColumn.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/Core/SEIndexSeekConversion.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/Indexes/AEEqualityPredicate.h"
#include "SQLEngine/Indexes/AEInIndexablePredicate.h"
#include "SQLEngine/Indexes/AEPrefixPredicate.h"
#include "SQLEngine/Indexes/AERangePredicate.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <map>

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    // Extraction builds these keys with its one relation, so its maps are in effect ordered by
    // column number.
    typedef std::pair<AERelationalExpr*, talvo_uint16> ColumnKey;
    typedef std::map<ColumnKey, RangePredicateEndpoint> Bounds;

    /// The column of in_relation that in_value names, or SE_INVALID_COLUMN_NUMBER.
    talvo_uint16 ColumnOf(AERelationalExpr* in_relation, AEValueExpr* in_value)
    {
        if (nullptr != in_value)
        {
            if (AE_NT_VX_COLUMN == in_value->GetNodeType())
            {
                AEColumn* column = in_value->GetAsColumn();
                // The relation is compared by pointer, so a column counts only if it belongs to
                // this very node of the tree.
                if (column->GetNamedRelationalExpr() == in_relation)
                {
                    return column->GetColumnNum();
                }
            }
            else if (AE_NT_VX_PROXY_COLUMN == in_value->GetNodeType())
            {
                AEProxyColumn* proxy = in_value->GetAsProxyColumn();
                if (proxy->GetRelationalExpr() == in_relation)
                {
                    return proxy->GetColumnNum();
                }
            }
        }
        return SE_INVALID_COLUMN_NUMBER;
    }

    // The list must hold at least one value; the first one is returned.
    AEValueExpr* FirstValueOf(AEValueList* in_list)
    {
        TALVO_ASSERT(in_list);
        TALVO_ASSERT(0 < in_list->GetChildCount());
        return in_list->GetChild(0)->GetAsValueExpr();
    }

    // Tells whether a value of this type can be converted for a seek on the column. Missing
    // metadata on either side counts as no. The column number must be valid, as it is used to
    // fetch the column.
    bool CanSeek(AEValueExpr* in_value, AERelationalExpr* in_relation, talvo_uint16 in_column)
    {
        const Support::SqlTypeMetadata* valueType = in_value->GetMetadata();
        const Support::SqlTypeMetadata* columnType = in_relation->GetColumn(in_column)->GetMetadata();
        return (nullptr != valueType) && (nullptr != columnType) &&
               AEIndexUtilities::IsSupportedConversionForIndexing(*valueType, *columnType);
    }

    /// The extraction's state: what it appends and the range bounds waiting for a partner.
    class Extraction
    {
    public:
        // Keeps a reference to the output vector, which must outlive the extraction.
        Extraction(AERelationalExpr* in_relation, Support::AutoVector<AEIndexablePredicate>& out_predicates)
            : m_relation(in_relation), m_out(out_predicates)
        {
        }

        // May append a predicate, store a bound or do nothing, so the effect of a range comparison
        // may show only at a later Add or in Finish.
        void Add(AEBooleanExpr* in_conjunct)
        {
            switch (in_conjunct->GetNodeType())
            {
                case AE_NT_BX_COMPARISON:
                    AddComparison(in_conjunct->GetAsComparison());
                    break;
                case AE_NT_BX_IN:
                    AddIn(in_conjunct->GetAsInPredicate());
                    break;
                case AE_NT_BX_LIKE:
                    AddLike(in_conjunct->GetAsLikePredicate());
                    break;
                case AE_NT_BX_NOT:
                {
                    AEBooleanExpr* operand = in_conjunct->GetAsNot()->GetOperand();
                    TALVO_ASSERT(operand);
                    // Of the negated conditions only IS NOT NULL is taken up. The NOT node is
                    // passed as the parent, because it, and not the null test below it, is the
                    // conjunct being represented.
                    if (AE_NT_BX_NULL == operand->GetNodeType())
                    {
                        AddNullTest(in_conjunct, operand->GetAsNullPredicate(), AE_INDEXABLE_IS_NOT_NULL);
                    }
                    break;
                }
                case AE_NT_BX_NULL:
                    AddNullTest(in_conjunct, in_conjunct->GetAsNullPredicate(), AE_INDEXABLE_IS_NULL);
                    break;
                default:
                    break;
            }
        }

        /// The bounds left without a partner: lower ones first, each side in column order.
        void Finish()
        {
            for (const Bounds::value_type& lower : m_lower)
            {
                // AddBound pairs opposite bounds as soon as they meet, so one column cannot be
                // waiting on both sides; finding it there means that rule was broken.
                if (0 != m_upper.count(lower.first))
                {
                    SE_THROW_INVALID_OPR("ExtractIndexablePredicates");
                }
                Append(new AERangePredicate(lower.first.first, lower.first.second, &lower.second, nullptr));
            }
            for (const Bounds::value_type& upper : m_upper)
            {
                Append(new AERangePredicate(upper.first.first, upper.first.second, nullptr, &upper.second));
            }
        }

    private:
        // Hands a newly allocated predicate to the caller's AutoVector; nothing in this class
        // deletes it.
        void Append(AEIndexablePredicate* in_predicate) { m_out.push_back(in_predicate); }

        void AddComparison(AEComparison* in_comparison)
        {
            SEComparisonType op = in_comparison->GetComparisonOp();
            // Inequality describes no single range to seek. It has to leave here, since the switch
            // below throws for operators it does not list.
            if (SE_COMP_NE == op)
            {
                return;
            }
            AEValueExpr* left = FirstValueOf(in_comparison->GetLeftOperand());
            AEValueExpr* right = FirstValueOf(in_comparison->GetRightOperand());
            const bool leftReferences = AETreeSearcher::IsRelationReferencedInSubTree(m_relation, left);
            // Exactly one side may refer to the relation. With neither there is no column to seek,
            // and with both the value would depend on the row being looked for.
            if (leftReferences == AETreeSearcher::IsRelationReferencedInSubTree(m_relation, right))
            {
                return;
            }
            talvo_uint16 column = ColumnOf(m_relation, leftReferences ? left : right);
            AEValueExpr* value = leftReferences ? right : left;
            // The side that refers to the relation must be the bare column: for a + 1 = 5 ColumnOf
            // finds none. The column test comes first because CanSeek needs a valid number.
            if ((SE_INVALID_COLUMN_NUMBER == column) || !CanSeek(value, m_relation, column))
            {
                return;
            }
            if (!leftReferences)
            {
                // From here on the column is thought of as standing on the left, so 5 < a is
                // handled as a > 5.
                op = Mirrored(op);
            }
            switch (op)
            {
                case SE_COMP_EQ:
                    Append(new AEEqualityPredicate(in_comparison, m_relation, column, value));
                    break;
                case SE_COMP_GT:
                case SE_COMP_GE:
                    // The third field tells whether the limit itself belongs to the range: true
                    // for >=, false for >.
                    AddBound(ColumnKey(m_relation, column), {in_comparison, value, SE_COMP_GE == op}, true);
                    break;
                case SE_COMP_LT:
                case SE_COMP_LE:
                    AddBound(ColumnKey(m_relation, column), {in_comparison, value, SE_COMP_LE == op}, false);
                    break;
                default:
                    SE_THROW_INVALID_OPR("ExtractIndexablePredicates");
            }
        }

        // Swaps the direction of an ordering operator but keeps its equality part. This is not
        // negation: > becomes <, not <=. Equality comes back unchanged.
        static SEComparisonType Mirrored(SEComparisonType in_op)
        {
            switch (in_op)
            {
                case SE_COMP_GT:
                    return SE_COMP_LT;
                case SE_COMP_GE:
                    return SE_COMP_LE;
                case SE_COMP_LT:
                    return SE_COMP_GT;
                case SE_COMP_LE:
                    return SE_COMP_GE;
                default:
                    return in_op;
            }
        }

        /// Pairs the bound with a waiting one of the other side, or lets it wait unless a bound
        /// of its own side already does (the first one stays; the later conjunct stays a filter).
        void AddBound(const ColumnKey& in_key, const RangePredicateEndpoint& in_bound, bool in_isLower)
        {
            // The search goes to the opposite side's map. For a > 1, a < 9, a > 3 the first two
            // form one range and leave the maps, so the third waits again and becomes a range of
            // its own in Finish.
            Bounds& partners = in_isLower ? m_upper : m_lower;
            Bounds::iterator partner = partners.find(in_key);
            if (partners.end() != partner)
            {
                const RangePredicateEndpoint* minimum = in_isLower ? &in_bound : &partner->second;
                const RangePredicateEndpoint* maximum = in_isLower ? &partner->second : &in_bound;
                Append(new AERangePredicate(in_key.first, in_key.second, minimum, maximum));
                // The entry goes only after the range has been built, because minimum or maximum
                // points into it.
                partners.erase(partner);
                return;
            }
            (in_isLower ? m_lower : m_upper).emplace(in_key, in_bound);
        }

        void AddIn(AEInPredicate* in_in)
        {
            // The column is checked before the candidates are expanded, so an IN on something else
            // keeps its form.
            talvo_uint16 column = ColumnOf(m_relation, FirstValueOf(in_in->GetLeftOperand()));
            if (SE_INVALID_COLUMN_NUMBER == column)
            {
                return;
            }
            // A seek takes the candidates one node at a time.
            in_in->ExpandCandidates();
            // Read after the expansion, so that the operand seen here is the expanded one.
            AENode* right = in_in->GetRightOperand();
            TALVO_ASSERT(right);
            // A list that refers to the relation itself, as in a IN (1, b), has no fixed values to
            // seek with.
            if ((AE_NT_VALUELIST != right->GetNodeType()) ||
                AETreeSearcher::IsRelationReferencedInSubTree(m_relation, right))
            {
                return;
            }
            // Every value must be able to seek the column, or the seek could not be planned.
            AEValueList* values = right->GetAsValueList();
            for (size_t i = 0; i < values->GetChildCount(); ++i)
            {
                if (!CanSeek(values->GetChild(i)->GetAsValueExpr(), m_relation, column))
                {
                    return;
                }
            }
            Append(new AEInIndexablePredicate(in_in, m_relation, column));
        }

        // Defined further down, after the pattern analysis it relies on.
        void AddLike(AELikePredicate* in_like);

        // Shared by both null tests. There is no value to convert, so CanSeek is not asked;
        // in_parent is the whole conjunct, with its NOT if it has one.
        void AddNullTest(AEBooleanExpr* in_parent, AENullPredicate* in_null, IndexablePredicateType in_type)
        {
            AEValueList* nullExpr = in_null->GetOperand();
            TALVO_ASSERT(nullExpr);
            talvo_uint16 column = ColumnOf(m_relation, FirstValueOf(nullExpr));
            if (SE_INVALID_COLUMN_NUMBER != column)
            {
                Append(new AEIndexablePredicate(in_type, in_parent, m_relation, column));
            }
        }

        AERelationalExpr* m_relation;
        Support::AutoVector<AEIndexablePredicate>& m_out;
        // Lower bounds still without an upper one, at most one per column; m_upper is the
        // counterpart. A column is in one of the two maps or in neither.
        Bounds m_lower;
        Bounds m_upper;
    };

    /// A character string literal's text, or null for any other value.
    const Support::talvo_wstring* CharacterTextOf(AEValueExpr* in_value)
    {
        if ((nullptr == in_value) || (AE_NT_VX_LITERAL != in_value->GetNodeType()))
        {
            return nullptr;
        }
        // The pointer refers to the text held by the literal, so it is good only as long as that
        // node lives.
        const AELiteral* literal = in_value->GetAsLiteral();
        return (PS_LITERAL_CHARSTR == literal->GetLiteralType()) ? &literal->GetLiteralValue() : nullptr;
    }

    /// What a LIKE pattern lets an index seek.
    struct PatternPrefix
    {
        /// False when the pattern gives nothing.
        bool m_isUsable = false;
        // The literal text before the first wildcard, with escape characters taken out.
        Support::talvo_wstring m_prefix;
        // True when nothing but percent signs follows the prefix, so that having the prefix is all
        // the pattern asks. When false, a value with the prefix may still fail to match.
        bool m_isExact = false;
    };

    /// in_escape is null without an escape clause.
    PatternPrefix AnalysePattern(const Support::talvo_wstring& in_pattern, const Support::talvo_wstring* in_escape)
    {
        const UChar percent = u'%';
        const UChar underscore = u'_';
        PatternPrefix result;
        const talvo_int32 length = in_pattern.GetLength();
        // Without a percent sign there is no open-ended prefix to offer.
        if (-1 == in_pattern.Find(Support::talvo_wstring("%")))
        {
            return result;
        }
        // Marks the position of the character being escaped, not that of the escape character
        // before it.
        std::vector<bool> escaped(static_cast<size_t>(length), false);
        bool hasEscapes = false;
        if (nullptr != in_escape)
        {
            // The escape must be one character and not a wildcard, which would otherwise have two
            // meanings in the pattern.
            if ((1 != in_escape->GetLength()) || (percent == in_escape->CharAt(0)) ||
                (underscore == in_escape->CharAt(0)))
            {
                TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_ESC_CHAR), {*in_escape}));
            }
            const UChar escape = in_escape->CharAt(0);
            for (talvo_int32 i = 0; i < length; ++i)
            {
                if (escape != in_pattern.CharAt(i))
                {
                    continue;
                }
                // An escape may stand only before a wildcard or another escape. The end of the
                // pattern is tested first, so CharAt is not called past it.
                if ((i + 1 >= length) || ((percent != in_pattern.CharAt(i + 1)) &&
                                          (underscore != in_pattern.CharAt(i + 1)) && (escape != in_pattern.CharAt(i + 1))))
                {
                    TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_ESC_SQNCE)));
                }
                escaped[static_cast<size_t>(i + 1)] = true;
                hasEscapes = true;
                // Jumps over the escaped character so that a doubled escape is not read as the
                // start of another: in !!% with escape ! the second ! is literal and the percent
                // sign stays a wildcard.
                ++i;
            }
        }
        talvo_int32 firstPercent = -1;
        talvo_int32 firstUnderscore = -1;
        for (talvo_int32 i = 0; i < length; ++i)
        {
            if (escaped[static_cast<size_t>(i)])
            {
                continue;
            }
            if ((-1 == firstPercent) && (percent == in_pattern.CharAt(i)))
            {
                firstPercent = i;
            }
            if ((-1 == firstUnderscore) && (underscore == in_pattern.CharAt(i)))
            {
                firstUnderscore = i;
            }
        }
        // The percent signs found earlier were all escaped, as in 10!% with escape !, so none of
        // them is a wildcard.
        if (-1 == firstPercent)
        {
            return result;
        }
        talvo_int32 end = firstPercent;
        if (-1 != firstUnderscore)
        {
            // In a_b% the underscore is at 1 and the percent sign at 3, so the prefix is a. It is
            // not exact, because the seek cannot check the rest.
            end = std::min(firstUnderscore, firstPercent);
        }
        else
        {
            result.m_isExact = true;
            for (talvo_int32 i = firstPercent; i < length; ++i)
            {
                // ab%% stays exact, while ab%c does not. An escaped percent sign after the
                // wildcard also ends exactness, since the escape character in front of it is not a
                // percent sign.
                result.m_isExact = result.m_isExact && (percent == in_pattern.CharAt(i));
            }
        }
        if (!hasEscapes)
        {
            result.m_prefix = in_pattern.Substr(0, end);
        }
        else
        {
            for (talvo_int32 i = 0; i < end; ++i)
            {
                // An escape character goes; the character it escapes stays.
                if ((i + 1 < length) && escaped[static_cast<size_t>(i + 1)])
                {
                    continue;
                }
                // For a!%b% with escape ! the wildcard is at 4; the loop keeps a, drops !, and
                // keeps % and b, giving the prefix a%b.
                result.m_prefix += in_pattern.Substr(i, 1);
            }
        }
        // An empty prefix helps only if it is exact: % alone is usable, whereas %abc and _b% are
        // not.
        result.m_isUsable = (0 < result.m_prefix.GetLength()) || result.m_isExact;
        return result;
    }

    void Extraction::AddLike(AELikePredicate* in_like)
    {
        talvo_uint16 column = ColumnOf(m_relation, in_like->GetLeftOperand());
        // The pattern has to be a character literal, because its text is analysed here and not
        // when rows are read.
        const Support::talvo_wstring* pattern = CharacterTextOf(in_like->GetRightOperand());
        if ((SE_INVALID_COLUMN_NUMBER == column) || (nullptr == pattern))
        {
            return;
        }
        const Support::talvo_wstring* escape = nullptr;
        if (in_like->HasEscapeCharacter())
        {
            escape = CharacterTextOf(in_like->GetEscapeCharacter());
            // An escape clause whose character is not a literal leaves the pattern's meaning open,
            // so the conjunct is skipped instead of being analysed without it.
            if (nullptr == escape)
            {
                return;
            }
        }
        PatternPrefix prefix = AnalysePattern(*pattern, escape);
        if (!prefix.m_isUsable)
        {
            return;
        }
        // Usable with an empty prefix means the pattern is just percent signs. It matches any text
        // but not NULL, so it becomes an IS NOT NULL test.
        if (0 == prefix.m_prefix.GetLength())
        {
            Append(new AEIndexablePredicate(AE_INDEXABLE_IS_NOT_NULL, in_like, m_relation, column));
            return;
        }
        Append(new AEPrefixPredicate(in_like, m_relation, column, prefix.m_prefix, prefix.m_isExact));
    }
}

    // Appends to out_predicates without clearing it and leaves in_conjuncts as it is. Predicates
    // come in the order their conjuncts complete them, followed by the single bounds.
    void AEIndexUtilities::ExtractIndexablePredicates(AERelationalExpr* in_indexedRelation,
                                                      const std::vector<AEBooleanExpr*>& in_conjuncts,
                                                      Support::AutoVector<AEIndexablePredicate>& out_predicates)
    {
        TALVO_ASSERT(in_indexedRelation);
        Extraction extraction(in_indexedRelation, out_predicates);
        for (AEBooleanExpr* conjunct : in_conjuncts)
        {
            // Found during the walk, so predicates from earlier conjuncts are already in
            // out_predicates when this throws.
            if (nullptr == conjunct)
            {
                SE_THROW_INVALID_ARG();
            }
            extraction.Add(conjunct);
        }
        extraction.Finish();
    }

    // The argument order matters: the value's type comes first and the column's second, as the
    // conversion runs between two different roles.
    bool AEIndexUtilities::IsSupportedConversionForIndexing(const Support::SqlTypeMetadata& in_valueType,
                                                            const Support::SqlTypeMetadata& in_columnType)
    {
        return SEIndexSeekConversion::IsSupported(in_valueType, in_columnType);
    }
}
}
