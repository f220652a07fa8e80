/*
 * Translates row filters back into text restrictions, keyed by output column, for the data engine.
 * PopulateDSIInputFilterMap asks each filter to accept the generator, which leads back to the
 * Visit overload for its class; that overload decides whether and how the value enters the map.
 * Arguments for which no filter exists are then read from the raw restrictions by fixed position.
 * The map is the caller's and is written directly, so entries made before a throw remain in it.
 */
#include "DSI/Client/DSIMetadataRestrictionGenerator.h"

#include "DSI/Client/IDMetadataFilter.h"
#include "DSI/Client/IntegerSetMetadataFilter.h"
#include "DSI/Client/IsNullOrEmptyMetadataFilter.h"
#include "DSI/Client/OAMetadataFilter.h"
#include "DSI/Client/PVMetadataFilter.h"
#include "DSI/Client/SmallIntMetadataFilter.h"
#include "DSI/Client/VLMetadataFilter.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/DSIException.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/LocalizableDiagnosticBuilder.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/PlatformAbstraction/Variant.h"

using namespace Talvo::DSI;
using namespace Talvo::Support;

namespace
{
    // Takes an untyped pointer so that one check serves the base class and every concrete filter
    // class.
    void CheckFilter(const void* in_filter)
    {
        if (nullptr == in_filter)
        {
            TALVO_THROW(DSIException(
                DIAG_GENERAL_ERROR,
                LocalizableDiagnosticBuilder(DSI_ERROR, "InvalidFilterInMetadataRestrictionGenerator").Build()));
        }
    }

    const Variant& RestrictionAt(const std::vector<Variant>& in_restrictions, size_t in_index)
    {
        // The filter walk has already required these; a caller that skipped it gets an error
        // rather than a read past the end.
        if (in_restrictions.size() <= in_index)
        {
            TALVO_THROW(DSIException(
                DIAG_GENERAL_ERROR, LocalizableDiagnosticBuilder(DSI_ERROR, "CatFnTooFewFilters").Build()));
        }
        return in_restrictions[in_index];
    }
}

// Stores a reference to the map and does not clear it: entries already there survive unless a
// filter or restriction writes the same tag.
DSIMetadataRestrictionGenerator::DSIMetadataRestrictionGenerator(
    std::map<DSIOutputMetadataColumnTag, talvo_wstring>& io_restrictionMap,
    bool in_performsFiltering) :
    m_restrictionMap(io_restrictionMap),
    m_performsFiltering(in_performsFiltering)
{
}

DSIMetadataRestrictionGenerator::~DSIMetadataRestrictionGenerator()
{
}

void DSIMetadataRestrictionGenerator::PopulateDSIInputFilterMap(
    DSIMetadataTableID in_tableID,
    const std::vector<Variant>& in_restrictions,
    const std::vector<DSIMetadataFilter*>& in_filters)
{
    for (const DSIMetadataFilter* filter : in_filters)
    {
        // Checked before Accept, which is a virtual call through the pointer. The Visit overloads
        // check again because they are public and can be called directly.
        CheckFilter(filter);
        filter->Accept(this);
    }

    switch (in_tableID)
    {
        // The filter walk reads no restriction for this kind, so the catalog reaches the map from
        // here, and the size check in RestrictionAt is what reports a missing one.
        case DSI_MT_SCHEMAS_ONLY:
            m_restrictionMap[DSI_CATALOG_NAME_COLUMN_TAG] = RestrictionAt(in_restrictions, 0).GetWStringValue();
            break;
        case DSI_MT_SPECIAL_COLUMNS:
            m_restrictionMap[DSI_IDENTIFIER_TYPE_RESTRICTION_TAG] =
                NumberConverter::ConvertUInt16ToWString(RestrictionAt(in_restrictions, 0).GetUInt16Value());
            // Index 5 because identifier type, catalog, schema, table and scope occupy 0 to 4. The
            // positions must stay in step with the order in which DSIMetadataFilterFactory.cpp
            // consumes them.
            m_restrictionMap[DSI_NULLABLE_RESTRICTION_TAG] =
                NumberConverter::ConvertUInt16ToWString(RestrictionAt(in_restrictions, 5).GetUInt16Value());
            break;
        case DSI_MT_STATISTICS:
            m_restrictionMap[DSI_UNIQUE_RESTRICTION_TAG] =
                NumberConverter::ConvertUInt16ToWString(RestrictionAt(in_restrictions, 3).GetUInt16Value());
            m_restrictionMap[DSI_RESERVED_RESTRICTION_TAG] =
                NumberConverter::ConvertUInt16ToWString(RestrictionAt(in_restrictions, 4).GetUInt16Value());
            break;
        default:
            break;
    }
}

void DSIMetadataRestrictionGenerator::Visit(const IDMetadataFilter* in_filter)
{
    CheckFilter(in_filter);
    talvo_wstring value;
    in_filter->GetStringFilterValue(value);
    // A null value leaves the tag out of the map altogether, so the column looks unrestricted to
    // the engine rather than restricted to some text.
    if (!value.IsNull())
    {
        m_restrictionMap[in_filter->GetTag()] = value;
    }
}

void DSIMetadataRestrictionGenerator::Visit(const IsNullOrEmptyMetadataFilter* in_filter)
{
    CheckFilter(in_filter);
    // Always writes an entry, so the tag is present in the map, unlike a null identifier, ordinary
    // or pattern value, which adds none.
    m_restrictionMap[in_filter->GetTag()] = talvo_wstring();
}

void DSIMetadataRestrictionGenerator::Visit(const OAMetadataFilter* in_filter)
{
    CheckFilter(in_filter);
    talvo_wstring value;
    in_filter->GetStringFilterValue(value);
    if (!value.IsNull())
    {
        m_restrictionMap[in_filter->GetTag()] = value;
    }
}

void DSIMetadataRestrictionGenerator::Visit(const PVMetadataFilter* in_filter)
{
    CheckFilter(in_filter);
    talvo_wstring value;
    in_filter->GetStringFilterValue(value);
    // A real pattern is left to the filters; the engine would read it as a plain name.
    if (!value.IsNull() && (!m_performsFiltering || !in_filter->HasSearchPattern()))
    {
        m_restrictionMap[in_filter->GetTag()] = value;
    }
}

void DSIMetadataRestrictionGenerator::Visit(const SmallIntMetadataFilter* in_filter)
{
    CheckFilter(in_filter);
    // The map holds only strings, so the number is converted to text. There is no null case, and
    // the entry is written whether or not this layer filters.
    m_restrictionMap[in_filter->GetTag()] = NumberConverter::ConvertInt16ToWString(in_filter->GetInt16FilterValue());
}

void DSIMetadataRestrictionGenerator::Visit(const VLMetadataFilter* in_filter)
{
    CheckFilter(in_filter);
    // Stricter than the pattern overload: when this layer filters, the list is withheld whatever
    // it contains, and the rows are narrowed by the filter alone.
    if (m_performsFiltering)
    {
        return;
    }
    talvo_wstring value;
    in_filter->GetStringFilterValue(value);
    if (!value.IsNull())
    {
        m_restrictionMap[in_filter->GetTag()] = value;
    }
}

void DSIMetadataRestrictionGenerator::Visit(const IntegerSetMetadataFilter* in_filter)
{
    CheckFilter(in_filter);
    talvo_wstring value;
    in_filter->GetStringFilterValue(value);
    // Written without a null test and regardless of m_performsFiltering, so a set filter always
    // leaves an entry under its tag.
    m_restrictionMap[in_filter->GetTag()] = value;
}
