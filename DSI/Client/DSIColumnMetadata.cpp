/*
 * Holds the descriptive attributes of a column, with defaults that stand until a producer assigns
 * its own values, and copies and compares them. Both constructors and operator== name the members
 * one by one, so a new member has to be added to all three. Objects made without a collation share
 * one process-wide default.
 */
#include "DSI/Client/DSIColumnMetadata.h"

#include "DSI/Client/DSIBinaryCollation.h"
#include "Support/Exceptions/AssertHelpers.h"

using namespace Talvo::Support;

namespace Talvo
{
namespace DSI
{
namespace
{
    // Both ends count: 0 and 1024 are reserved, -1 and 1025 are not.
    bool IsReservedType(talvo_int32 in_type)
    {
        return (0 <= in_type) && (in_type <= TALVO_RESERVED_TYPE_UPPER);
    }
}

// The label and base names start as NULL, the other names as empty. DSIColumn tests the base names
// for NULL to fall back to the plain names, so an empty default there would hide the fallback.
DSIColumnMetadata::DSIColumnMetadata(const SharedPtr<ICollation>& in_collation) :
    m_collation(in_collation.IsNull() ? GetDefaultCollation() : in_collation),
    m_label(),
    m_baseColumnName(),
    m_name(talvo_wstring::Empty()),
    m_baseTableName(),
    m_tableName(talvo_wstring::Empty()),
    m_schemaName(talvo_wstring::Empty()),
    m_catalogName(talvo_wstring::Empty()),
    m_nullable(DSI_NULLABLE_UNKNOWN),
    m_searchable(3),
    m_updatable(0),
    m_collatingCoercibility(2),
    m_autoUnique(false),
    m_caseSensitive(true),
    m_unnamed(true),
    m_sortable(true)
{
}

// A null collation is copied as null, not replaced by the default as in the constructor above.
DSIColumnMetadata::DSIColumnMetadata(const DSIColumnMetadata& in_other) :
    m_collation(in_other.m_collation),
    m_label(in_other.m_label),
    m_baseColumnName(in_other.m_baseColumnName),
    m_name(in_other.m_name),
    m_baseTableName(in_other.m_baseTableName),
    m_tableName(in_other.m_tableName),
    m_schemaName(in_other.m_schemaName),
    m_catalogName(in_other.m_catalogName),
    m_nullable(in_other.m_nullable),
    m_searchable(in_other.m_searchable),
    m_updatable(in_other.m_updatable),
    m_collatingCoercibility(in_other.m_collatingCoercibility),
    m_autoUnique(in_other.m_autoUnique),
    m_caseSensitive(in_other.m_caseSensitive),
    m_unnamed(in_other.m_unnamed),
    m_sortable(in_other.m_sortable)
{
}

DSIColumnMetadata::~DSIColumnMetadata()
{
}

AutoPtr<DSIColumnMetadata> DSIColumnMetadata::Clone() const
{
    // Builds exactly this class, so a derived class that does not override Clone loses its own
    // members in the copy.
    return AutoPtr<DSIColumnMetadata>(new DSIColumnMetadata(*this));
}

bool DSIColumnMetadata::operator==(const DSIColumnMetadata& in_other) const
{
    const talvo_int32 thisType = GetType();
    const talvo_int32 otherType = in_other.GetType();
    // An id above 1024 fails here, so a derived class with such an id needs its own operator== and
    // cannot call this one.
    TALVO_ASSERT(IsReservedType(thisType) && IsReservedType(otherType));

    if (thisType != otherType)
    {
        return false;
    }
    // A collation with no counterpart cannot be equal to one that has one.
    if (m_collation.IsNull() || in_other.m_collation.IsNull())
    {
        // At least one side is null here, so the pointers match only when both are; the comparison
        // then goes on to the other members.
        if (m_collation.Get() != in_other.m_collation.Get())
        {
            return false;
        }
    }
    else if (!m_collation->IsEqual(*in_other.m_collation))
    {
        return false;
    }

    return (m_label == in_other.m_label) &&
           (m_baseColumnName == in_other.m_baseColumnName) &&
           (m_name == in_other.m_name) &&
           (m_baseTableName == in_other.m_baseTableName) &&
           (m_tableName == in_other.m_tableName) &&
           (m_schemaName == in_other.m_schemaName) &&
           (m_catalogName == in_other.m_catalogName) &&
           (m_nullable == in_other.m_nullable) &&
           (m_searchable == in_other.m_searchable) &&
           (m_updatable == in_other.m_updatable) &&
           (m_collatingCoercibility == in_other.m_collatingCoercibility) &&
           (m_autoUnique == in_other.m_autoUnique) &&
           (m_caseSensitive == in_other.m_caseSensitive) &&
           (m_unnamed == in_other.m_unnamed) &&
           (m_sortable == in_other.m_sortable);
}

talvo_int32 DSIColumnMetadata::GetType() const
{
    return 0;
}

SharedPtr<ICollation> DSIColumnMetadata::GetDefaultCollation()
{
    // Made once and never replaced, and every column of every thread refers to it: kept
    // uncounted, so taking a reference needs neither a lock nor a write to it.
    static ICollation* const s_defaultCollation = [] {
        // A function-local static is initialized once even when threads arrive together. The
        // object is never deleted, so columns destroyed late in process exit can still use it.
        ICollation* collation = new DSIBinaryCollation();
        collation->KeepForever();
        return collation;
    }();
    return SharedPtr<ICollation>(s_defaultCollation);
}
}
}
