/*
 * Turns one catalog argument into one new filter for the given column tag, owned by the caller
 * through the returned AutoPtr. The four text methods share one parameter list, and each passes on
 * just the parts its filter takes; parameters with commented-out names are the ones it ignores.
 * The connection pointer stored at construction goes to every filter, so it must stay valid for as
 * long as the factory is used.
 */
#include "DSI/Client/DSIDefaultMetadataFilterFactory.h"

#include "DSI/Client/IDMetadataFilter.h"
#include "DSI/Client/IntegerSetMetadataFilter.h"
#include "DSI/Client/OAMetadataFilter.h"
#include "DSI/Client/PVMetadataFilter.h"
#include "DSI/Client/SmallIntMetadataFilter.h"
#include "DSI/Client/VLMetadataFilter.h"
#include "Support/Exceptions/AssertHelpers.h"

using namespace Talvo::DSI;
using namespace Talvo::Support;

DSIDefaultMetadataFilterFactory::DSIDefaultMetadataFilterFactory(IConnection* in_connection) :
    m_connection(in_connection)
{
    // Checked once here, since the Create methods pass the pointer on without testing it.
    TALVO_ASSERT(m_connection);
}

AutoPtr<DSIMetadataFilter> DSIDefaultMetadataFilterFactory::CreateOrdinaryFilter(
    const talvo_wstring& in_value,
    const talvo_wstring& /* in_escapeChar */,
    const talvo_wstring& /* in_identifierQuote */,
    DSIMetadataTableID /* in_tableID */,
    DSIOutputMetadataColumnTag in_tag,
    bool in_isWide)
{
    // Neither the escape character nor the identifier quote reaches this filter; it works from the
    // value, the tag and the width flag alone.
    return AutoPtr<DSIMetadataFilter>(new OAMetadataFilter(m_connection, in_value, in_tag, in_isWide));
}

AutoPtr<DSIMetadataFilter> DSIDefaultMetadataFilterFactory::CreatePatternValueFilter(
    const talvo_wstring& in_value,
    const talvo_wstring& in_escapeChar,
    const talvo_wstring& /* in_identifierQuote */,
    DSIMetadataTableID /* in_tableID */,
    DSIOutputMetadataColumnTag in_tag,
    bool in_isWide)
{
    // The one text filter that is given the escape character; the identifier quote is dropped.
    return AutoPtr<DSIMetadataFilter>(new PVMetadataFilter(m_connection, in_value, in_escapeChar, in_tag, in_isWide));
}

AutoPtr<DSIMetadataFilter> DSIDefaultMetadataFilterFactory::CreateIdentifierFilter(
    const talvo_wstring& in_value,
    const talvo_wstring& /* in_escapeChar */,
    const talvo_wstring& in_identifierQuote,
    DSIMetadataTableID /* in_tableID */,
    DSIOutputMetadataColumnTag in_tag,
    bool in_isWide)
{
    // Takes the identifier quote where the pattern filter takes the escape character. Both are
    // plain strings, so the compiler would not notice a mix-up.
    return AutoPtr<DSIMetadataFilter>(
        new IDMetadataFilter(m_connection, in_value, in_identifierQuote, in_tag, in_isWide));
}

AutoPtr<DSIMetadataFilter> DSIDefaultMetadataFilterFactory::CreateValueListFilter(
    const talvo_wstring& in_value,
    const talvo_wstring& /* in_escapeChar */,
    const talvo_wstring& in_identifierQuote,
    DSIMetadataTableID /* in_tableID */,
    DSIOutputMetadataColumnTag in_tag,
    bool in_isWide)
{
    return AutoPtr<DSIMetadataFilter>(
        new VLMetadataFilter(m_connection, in_value, in_identifierQuote, in_tag, in_isWide));
}

AutoPtr<DSIMetadataFilter> DSIDefaultMetadataFilterFactory::CreateSmallIntFilter(
    DSIMetadataTableID /* in_tableID */,
    DSIOutputMetadataColumnTag in_tag,
    talvo_int16 in_value)
{
    // The tag comes before the value here, while the text filters take the value first.
    return AutoPtr<DSIMetadataFilter>(new SmallIntMetadataFilter(m_connection, in_tag, in_value));
}

AutoPtr<DSIMetadataFilter> DSIDefaultMetadataFilterFactory::CreateIntegerSetFilter(
    DSIMetadataTableID /* in_tableID */,
    DSIOutputMetadataColumnTag in_tag,
    const std::vector<talvo_int32>& in_values)
{
    return AutoPtr<DSIMetadataFilter>(new IntegerSetMetadataFilter(m_connection, in_tag, in_values));
}
