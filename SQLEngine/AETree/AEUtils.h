#pragma once
// Small stateless helpers of the algebra-tree builders and nodes: catalog and schema defaulting,
// the read-only check, type tests and precedence, searches in parse and algebra trees, printable
// qualified names, parse-tree operators and flags as engine values, and name uniqueness.

#include "SQLEngine/AETree/AENodeType.h"
#include "SQLEngine/Core/SEDefinitions.h"
#include "SQLEngine/Parser/PSTypes.h"
#include "Support/PlatformAbstraction/AutoVector.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <vector>

namespace Talvo
{
namespace DSI
{
    class DSIColumnMetadata;
    class IColumn;
}
namespace Support
{
    class SqlTypeMetadata;
}

namespace SQLEngine
{
    class AEColumn;
    class AENode;
    class AEQColumnName;
    class AEQTableName;
    class DSIExtDataEngineContext;
    class PSParseNode;

    class AEUtils
    {
    public:
        /// Refuses a catalog or schema the data source lacks; a lone schema becomes the catalog
        /// where only catalogs exist; with in_useCurrentCatalog a missing catalog becomes the
        /// current one.
        static void AdjustCatalogAndSchema(DSIExtDataEngineContext* in_context, Support::talvo_wstring& io_catalog,
                                           Support::talvo_wstring& io_schema, bool in_useCurrentCatalog);

        /// Raises SE_ERR_DRIVER_READ_ONLY naming in_statementKind on a read-only data source.
        static void CheckReadOnly(DSIExtDataEngineContext* in_context, const Support::talvo_wstring& in_statementKind);

        /// Integer, approximate and exact numeric types and BIT.
        static bool IsTypeNumeric(const Support::SqlTypeMetadata* in_metadata);

        /// Whether a coerced result is unsigned: any non-integer result, or both operands unsigned.
        static bool IsCoercedTypeUnsigned(talvo_int16 in_resultType, bool in_leftUnsigned, bool in_rightUnsigned);

        /// The first type of the engine's precedence list that either argument is.
        static talvo_int16 ComputeTypeUsingPrecedence(talvo_int16 in_type1, talvo_int16 in_type2);

        /// Removes in_char from both ends when the text starts and ends with it.
        static Support::talvo_wstring StripCharFromEnds(const Support::talvo_wstring& in_text,
                                                        const Support::talvo_wstring& in_char);

        /// The first node of the subtree (root included, pre-order) of in_type; an identifier must
        /// also have the text in_text.
        static PSParseNode* FindNextParseNodeOfType(PSParseNode* in_root, PSDataType in_type,
                                                    const Support::talvo_wstring& in_text);

        /// The first node of the subtree (root included, pre-order) of in_type, or null.
        static AENode* FindNextAENodeOfType(AENode* in_root, AENodeType in_type);

        /// cat.sch.tab, cat..tab, sch.tab or tab.
        static Support::talvo_wstring GetQualifier(const AEQTableName& in_name);

        /// The qualifier, a dot when it is not empty, and the column; an empty column throws
        /// SEInvalidArgumentException.
        static Support::talvo_wstring GetQColString(const AEQColumnName& in_name);

        /// The same from a column's names; a null column throws SEInvalidArgumentException.
        static Support::talvo_wstring GetQColString(AEColumn* in_column);

        /// ALL for an empty child, else the child's flag (ALL or DISTINCT).
        static SESetQuantifier GetSetQuantifier(PSParseNode* in_parent, size_t in_index);

        /// A parameter, or the negation of one.
        static bool IsDynamicParameter(const AENode& in_node);

        /// Copies nullability, collating coercibility and collation.
        static void CopyColMetadata(DSI::IColumn* in_column, DSI::DSIColumnMetadata* in_dstMetadata);

        static SEComparisonType TranslatePTComparisonType(PSNonTerminalType in_type);

        static SEQuantifierType TranslatePTQuantifierFlag(PSFlagValue in_flag);

        /// The first repeated name raises SE_ERR_COR_SPEC_NON_UNIQUE_COLUMNS with a correlation
        /// name, SE_ERR_NON_UNIQUE_COL_REF without.
        static void CheckNameUniqueness(bool in_caseSensitive, const std::vector<Support::talvo_wstring>& in_names,
                                        const Support::talvo_wstring& in_correlationName);

        /// A parameter of unknown type raises SE_ERR_INVALID_SQL_TYPE_SPECIFIED.
        static void CheckNativeParameterForNullMetadata(Support::AutoVector<Support::SqlTypeMetadata>& in_parameterTypes);
    };
}
}
