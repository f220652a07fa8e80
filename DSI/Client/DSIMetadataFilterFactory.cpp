/*
 * Walks the arguments of one catalog call through a table-driven switch and turns them into row
 * filters. A short-lived FilterCreator holds a cursor over the restrictions; its helpers each take
 * the next value, choose a filter flavour from the metadata-id flag, the client API and the ODBC
 * version, and have the connection's filter factory build it. Because values are matched to
 * columns by position alone, the order of the helper calls within a case is the contract with the
 * caller. The finished filters stay inside the creator until the whole walk has succeeded, and
 * then move to the caller's vector in one step.
 */
#include "DSI/Client/DSIMetadataFilterFactory.h"

#include "DSI/Client/DSIMetadataFilter.h"
#include "DSI/Client/DSIOutputMetadataColumnTag.h"
#include "DSI/Client/IMetadataFilterFactory.h"
#include "DSI/Core/DSIEnvPropertyKey.h"
#include "DSI/Core/IConnection.h"
#include "DSI/Core/IEnvironment.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/DSIException.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/LocalizableDiagnosticBuilder.h"
#include "Support/PlatformAbstraction/AutoVector.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/PlatformAbstraction/Variant.h"
#include "Support/TypedDataWrapper/AttributeData.h"

using namespace Talvo::DSI;
using namespace Talvo::Support;

namespace
{
    // Builds the filters of one call, consuming the restrictions strictly from left to right.
    class FilterCreator
    {
    public:
        // Reads the API type and ODBC version from the connection's environment once, so the
        // connection must be non-null and have an environment with both properties. The
        // restrictions and the two strings are not copied: iterators and references to them are
        // kept, so they must outlive this object and the vector must not change meanwhile.
        FilterCreator(
            DSIMetadataTableID in_tableID,
            const std::vector<Variant>& in_restrictions,
            const talvo_wstring& in_escapeChar,
            const talvo_wstring& in_identifierQuote,
            bool in_isMetadataId,
            IConnection* in_parentConnection) :
            m_tableID(in_tableID),
            m_escapeChar(in_escapeChar),
            m_identifierQuote(in_identifierQuote),
            m_parentConnection(in_parentConnection),
            m_apiType(in_parentConnection->GetParentEnvironment()->GetProperty(DSI_ENV_DATA_ACCESS_API)->GetInt32Value()),
            m_odbcVersion(in_parentConnection->GetParentEnvironment()->GetProperty(DSI_ENV_ODBC_VERSION)->GetInt32Value()),
            m_filterFactory(in_parentConnection->GetMetadataFilterFactory()),
            m_isMetadataId(in_isMetadataId),
            m_nextRestriction(in_restrictions.begin()),
            m_restrictionsEnd(in_restrictions.end())
        {
        }

        // Each case lists its helper calls in the order of the restrictions, one value per call,
        // so adding, dropping or swapping a call shifts every later argument onto the wrong
        // column. Values left over after the last one a case reads are not looked at. A throw part
        // way leaves the filters made so far in m_filters, out of the caller's sight.
        void Create()
        {
            switch (m_tableID)
            {
                case DSI_MT_TABLES:
                    // The catalog rule here depends on the client API and ODBC version, whereas
                    // table privileges, columns and most other kinds treat the catalog as an
                    // ordinary argument whatever the client.
                    AddCatalogFilter(DSI_CATALOG_NAME_COLUMN_TAG);
                    AddCatalogOrSchemaFilter(DSI_SCHEMA_NAME_COLUMN_TAG, true);
                    AddPatternFilter(DSI_TABLE_NAME_COLUMN_TAG);
                    // A list of table types in both metadata-id modes.
                    Keep(m_filterFactory->CreateValueListFilter(
                        Consume().GetWStringValue(), m_escapeChar, m_identifierQuote, m_tableID,
                        DSI_TABLE_TYPE_COLUMN_TAG, true));
                    break;
                // These three kinds make no filter and read no restriction, so an empty
                // restriction list is accepted. The catalog of the schemas-only kind is picked up
                // by DSIMetadataRestrictionGenerator instead.
                case DSI_MT_CATALOGS_ONLY:
                case DSI_MT_SCHEMAS_ONLY:
                case DSI_MT_TABLE_TYPES_ONLY:
                    break;
                case DSI_MT_TABLE_PRIVILEGES:
                    AddCatalogOrSchemaFilter(DSI_CATALOG_NAME_COLUMN_TAG, false);
                    AddCatalogOrSchemaFilter(DSI_SCHEMA_NAME_COLUMN_TAG, true);
                    AddPatternFilter(DSI_TABLE_NAME_COLUMN_TAG);
                    break;
                case DSI_MT_COLUMNS:
                case DSI_MT_PSEUDO_COLUMNS:
                    AddCatalogOrSchemaFilter(DSI_CATALOG_NAME_COLUMN_TAG, false);
                    AddCatalogOrSchemaFilter(DSI_SCHEMA_NAME_COLUMN_TAG, true);
                    AddPatternFilter(DSI_TABLE_NAME_COLUMN_TAG);
                    AddPatternFilter(DSI_COLUMN_NAME_COLUMN_TAG);
                    break;
                case DSI_MT_COLUMN_PRIVILEGES:
                    AddCatalogOrSchemaFilter(DSI_CATALOG_NAME_COLUMN_TAG, false);
                    AddCatalogOrSchemaFilter(DSI_SCHEMA_NAME_COLUMN_TAG, false);
                    // Table is an ordinary argument here but a pattern for DSI_MT_COLUMNS; only
                    // the column name is matched as a pattern. With metadata-id on, both become
                    // identifier filters.
                    AddOrdinaryFilter(DSI_TABLE_NAME_COLUMN_TAG);
                    AddPatternFilter(DSI_COLUMN_NAME_COLUMN_TAG);
                    break;
                case DSI_MT_FOREIGN_KEYS:
                    AddCatalogOrSchemaFilter(DSI_PKTABLE_CAT_COLUMN_TAG, false);
                    AddCatalogOrSchemaFilter(DSI_PKTABLE_SCHEM_COLUMN_TAG, false);
                    AddOrdinaryFilter(DSI_PKTABLE_NAME_COLUMN_TAG);
                    AddCatalogOrSchemaFilter(DSI_FKTABLE_CAT_COLUMN_TAG, false);
                    AddCatalogOrSchemaFilter(DSI_FKTABLE_SCHEM_COLUMN_TAG, false);
                    AddOrdinaryFilter(DSI_FKTABLE_NAME_COLUMN_TAG);
                    break;
                case DSI_MT_PRIMARY_KEYS:
                    AddCatalogOrSchemaFilter(DSI_PKTABLE_CAT_COLUMN_TAG, false);
                    AddCatalogOrSchemaFilter(DSI_PKTABLE_SCHEM_COLUMN_TAG, false);
                    AddOrdinaryFilter(DSI_PKTABLE_NAME_COLUMN_TAG);
                    break;
                case DSI_MT_SPECIAL_COLUMNS:
                    // The restrictions are identifier type 0, catalog 1, schema 2, table 3, scope
                    // 4 and nullable 5. Skipping 0 and 5 keeps the cursor aligned, and still
                    // demands that they are present; DSIMetadataRestrictionGenerator reads those
                    // same two indexes directly.
                    Skip(); // identifier type: a restriction for the engine only
                    AddCatalogOrSchemaFilter(DSI_CATALOG_NAME_COLUMN_TAG, false);
                    AddCatalogOrSchemaFilter(DSI_SCHEMA_NAME_COLUMN_TAG, false);
                    AddOrdinaryFilter(DSI_TABLE_NAME_COLUMN_TAG);
                    Keep(m_filterFactory->CreateSmallIntFilter(
                        m_tableID, DSI_SCOPE_COLUMN_TAG, Consume().GetInt16Value()));
                    Skip(); // nullable
                    break;
                case DSI_MT_STATISTICS:
                    AddCatalogOrSchemaFilter(DSI_CATALOG_NAME_COLUMN_TAG, false);
                    AddCatalogOrSchemaFilter(DSI_SCHEMA_NAME_COLUMN_TAG, false);
                    AddOrdinaryFilter(DSI_TABLE_NAME_COLUMN_TAG);
                    // Follows catalog 0, schema 1 and table 2, so these are restrictions 3 and 4,
                    // the indexes DSIMetadataRestrictionGenerator uses to hand them to the engine.
                    Skip(); // unique
                    Skip(); // reserved
                    break;
                case DSI_MT_PROCEDURES:
                case DSI_MT_FUNCTIONS:
                    AddCatalogOrSchemaFilter(DSI_CATALOG_NAME_COLUMN_TAG, false);
                    AddCatalogOrSchemaFilter(DSI_SCHEMA_NAME_COLUMN_TAG, true);
                    AddPatternFilter(DSI_PROCEDURE_NAME_COLUMN_TAG);
                    break;
                case DSI_MT_PROCEDURE_COLUMNS:
                case DSI_MT_FUNCTION_COLUMNS:
                    AddCatalogOrSchemaFilter(DSI_CATALOG_NAME_COLUMN_TAG, false);
                    AddCatalogOrSchemaFilter(DSI_SCHEMA_NAME_COLUMN_TAG, true);
                    AddPatternFilter(DSI_PROCEDURE_NAME_COLUMN_TAG);
                    AddPatternFilter(DSI_COLUMN_NAME_COLUMN_TAG);
                    break;
                case DSI_MT_TYPE_INFO:
                {
                    // 0 asks for all types: no filter.
                    const talvo_int16 dataType = PeekNextFilterValue().GetInt16Value();
                    // The value is consumed even when it is 0, so that each path through this case
                    // uses up exactly one restriction.
                    Consume();
                    if (0 != dataType)
                    {
                        Keep(m_filterFactory->CreateSmallIntFilter(m_tableID, DSI_DATA_TYPE_COLUMN_TAG, dataType));
                    }
                    break;
                }
                case DSI_MT_CATALOG_SCHEMA_ONLY:
                    AddCatalogOrSchemaFilter(DSI_CATALOG_NAME_COLUMN_TAG, false);
                    AddCatalogOrSchemaFilter(DSI_SCHEMA_NAME_COLUMN_TAG, true);
                    break;
                case DSI_MT_ATTRIBUTES:
                    AddCatalogFilter(DSI_TYPE_CAT_COLUMN_TAG);
                    AddCatalogOrSchemaFilter(DSI_TYPE_SCHEM_COLUMN_TAG, true);
                    AddPatternFilter(DSI_UDT_TYPE_NAME_COLUMN_TAG);
                    AddPatternFilter(DSI_ATTR_NAME_COLUMN_TAG);
                    break;
                case DSI_MT_SUPERTABLES:
                    AddCatalogFilter(DSI_CATALOG_NAME_COLUMN_TAG);
                    AddCatalogOrSchemaFilter(DSI_SCHEMA_NAME_COLUMN_TAG, true);
                    AddPatternFilter(DSI_TABLE_NAME_COLUMN_TAG);
                    break;
                case DSI_MT_SUPERTYPES:
                    AddCatalogFilter(DSI_TYPE_CAT_COLUMN_TAG);
                    AddCatalogOrSchemaFilter(DSI_TYPE_SCHEM_COLUMN_TAG, true);
                    AddPatternFilter(DSI_UDT_TYPE_NAME_COLUMN_TAG);
                    break;
                case DSI_MT_UDTS:
                {
                    AddCatalogFilter(DSI_TYPE_CAT_COLUMN_TAG);
                    AddCatalogOrSchemaFilter(DSI_TYPE_SCHEM_COLUMN_TAG, true);
                    AddPatternFilter(DSI_UDT_TYPE_NAME_COLUMN_TAG);
                    std::vector<talvo_int32> dataTypes;
                    // Takes everything that remains as type codes, so this list has to come last.
                    // With three restrictions the loop does not run and the set filter is still
                    // created, from an empty list; with five it receives two codes.
                    while (m_nextRestriction != m_restrictionsEnd)
                    {
                        dataTypes.push_back(Consume().GetInt32Value());
                    }
                    Keep(m_filterFactory->CreateIntegerSetFilter(m_tableID, DSI_UDT_DATA_TYPE_COLUMN_TAG, dataTypes));
                    break;
                }
                // All kinds from 0 to 21 have a case above, so this is reached only by a number
                // outside the enumeration, for example 22, which is then reported as the message
                // parameter.
                default:
                    TALVO_THROW(DSIException(
                        DIAG_GENERAL_ERROR,
                        LocalizableDiagnosticBuilder(DSI_ERROR, "InvalidMetadataTableID")
                            .AddParameter(NumberConverter::ConvertInt32ToWString(m_tableID))
                            .Build()));
            }
        }

        /// Moves the filters into io_filters after any already there; nothing changes on failure.
        void TakeFilters(std::vector<DSIMetadataFilter*>& io_filters)
        {
            // Reserving comes first because it is the step that may fail for lack of memory, and
            // at that point m_filters still owns everything. After DetachAll the pointers have no
            // owner, so the insert must not reallocate: with 2 filters present and 4 made, room
            // for 6 is already there.
            io_filters.reserve(io_filters.size() + m_filters.size());
            const std::vector<DSIMetadataFilter*> made = m_filters.DetachAll();
            io_filters.insert(io_filters.end(), made.begin(), made.end());
        }

    private:
        // Looks at the next restriction without moving on, which lets a caller choose the filter
        // flavour before a helper consumes the same value. Running out of restrictions throws
        // here, and every read goes through this check.
        const Variant& PeekNextFilterValue() const
        {
            if (m_nextRestriction == m_restrictionsEnd)
            {
                TALVO_THROW(DSIException(
                    DIAG_GENERAL_ERROR, LocalizableDiagnosticBuilder(DSI_ERROR, "CatFnTooFewFilters").Build()));
            }
            return *m_nextRestriction;
        }

        // The returned reference points into the caller's vector, not at the cursor, so it stays
        // valid after the increment. If nothing is left, the peek throws before the cursor moves.
        const Variant& Consume()
        {
            const Variant& value = PeekNextFilterValue();
            ++m_nextRestriction;
            return value;
        }

        void Skip()
        {
            Consume();
        }

        void Keep(AutoPtr<DSIMetadataFilter> in_filter)
        {
            m_filters.TakeOwnership(in_filter);
        }

        void AddIdentifierFilter(DSIOutputMetadataColumnTag in_tag)
        {
            Keep(m_filterFactory->CreateIdentifierFilter(
                Consume().GetWStringValue(), m_escapeChar, m_identifierQuote, m_tableID, in_tag, true));
        }

        // Metadata-id mode turns a pattern argument into an identifier, so wildcards get no
        // pattern filter there. Exactly one restriction is consumed on either path, here or inside
        // AddIdentifierFilter.
        void AddPatternFilter(DSIOutputMetadataColumnTag in_tag)
        {
            if (m_isMetadataId)
            {
                AddIdentifierFilter(in_tag);
                return;
            }
            Keep(m_filterFactory->CreatePatternValueFilter(
                Consume().GetWStringValue(), m_escapeChar, m_identifierQuote, m_tableID, in_tag, true));
        }

        void AddOrdinaryFilter(DSIOutputMetadataColumnTag in_tag)
        {
            if (m_isMetadataId)
            {
                AddIdentifierFilter(in_tag);
                return;
            }
            Keep(m_filterFactory->CreateOrdinaryFilter(
                Consume().GetWStringValue(), m_escapeChar, m_identifierQuote, m_tableID, in_tag, true));
        }

        // An empty catalog or schema asks for the rows that have none, in both metadata-id modes.
        void AddCatalogOrSchemaFilter(DSIOutputMetadataColumnTag in_tag, bool in_isPattern)
        {
            // Only peeked, because the pattern and ordinary helpers consume the value themselves;
            // consuming it here as well would skip an argument. A null value is not the same as an
            // empty one: null goes on to the usual helper, while a non-null string of length 0
            // selects the is-null-or-empty filter before the metadata-id flag is even considered.
            const talvo_wstring& value = PeekNextFilterValue().GetWStringValue();
            if (!value.IsNull() && (0 == value.GetLength()))
            {
                Consume();
                Keep(m_filterFactory->CreateIsNullOrEmptyFilter(m_parentConnection, m_tableID, in_tag, true));
            }
            else if (in_isPattern)
            {
                AddPatternFilter(in_tag);
            }
            else
            {
                AddOrdinaryFilter(in_tag);
            }
        }

        // The catalog argument is a pattern for ODBC 3 applications and an ordinary argument for
        // ODBC 2 applications and other client APIs.
        void AddCatalogFilter(DSIOutputMetadataColumnTag in_tag)
        {
            // With API type 0, version 3 gives a pattern and version 2 an ordinary argument; any
            // other API type gives an ordinary one whatever the version. An empty catalog or
            // metadata-id mode still takes precedence inside the helpers.
            AddCatalogOrSchemaFilter(in_tag, (2 != m_odbcVersion) && (0 == m_apiType));
        }

        DSIMetadataTableID m_tableID;
        // Both strings are references to the caller's objects, which ties this object's life to
        // the call that created it.
        const talvo_wstring& m_escapeChar;
        const talvo_wstring& m_identifierQuote;
        IConnection* m_parentConnection;
        talvo_int32 m_apiType;
        talvo_int32 m_odbcVersion;
        IMetadataFilterFactory* m_filterFactory;
        bool m_isMetadataId;
        // The cursor only moves forward, and only in Consume; it never passes m_restrictionsEnd.
        std::vector<Variant>::const_iterator m_nextRestriction;
        std::vector<Variant>::const_iterator m_restrictionsEnd;
        // Holds the filters in creation order until TakeFilters detaches them.
        AutoVector<DSIMetadataFilter> m_filters;
    };
}

void DSIMetadataFilterFactory::PopulateDSIMetadataFilterList(
    const std::vector<Variant>& in_restrictions,
    DSIMetadataTableID in_tableID,
    const talvo_wstring& in_escapeChar,
    const talvo_wstring& in_identifierQuote,
    bool in_isMetadataId,
    bool /* in_isODBC3 */,
    std::vector<DSIMetadataFilter*>& out_filters,
    IConnection* in_parentConnection)
{
    // Must precede the creator, whose constructor dereferences the connection at once to reach the
    // environment and the filter factory.
    TALVO_ASSERT(in_parentConnection);
    FilterCreator creator(
        in_tableID, in_restrictions, in_escapeChar, in_identifierQuote, in_isMetadataId, in_parentConnection);
    creator.Create();
    // Reached only when Create has returned normally, so the caller's vector never receives part
    // of a set.
    creator.TakeFilters(out_filters);
}
