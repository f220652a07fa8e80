#include "DSI/Client/DSIBinaryCollation.h"

#include "DSI/Client/DSIBinaryCollator.h"
#include "DSI/Client/DSIBinaryHasherWithRightTrimmer.h"
#include "DSI/Client/DSIBinaryLikeMatcher.h"
#include "DSI/Client/DSIBinarySortKeyGetter.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Support/TypedDataWrapper/TDWGuid.h"

using namespace Talvo::Support;

namespace Talvo
{
namespace DSI
{
    namespace
    {
        const talvo_wstring& BinaryCollationName()
        {
            static const talvo_wstring s_name("BINARY");
            return s_name;
        }

        const TDWGuid& BinaryCollationTypeID()
        {
            static const TDWGuid s_typeID("2AD49772-9E07-4671-8B5E-957A00EA36C7", true);
            return s_typeID;
        }
    }

    DSIBinaryCollation::~DSIBinaryCollation()
    {
    }

    bool DSIBinaryCollation::IsEqual(const ICollation& in_other) const
    {
        return in_other.GetTypeID() == BinaryCollationTypeID();
    }

    const talvo_wstring& DSIBinaryCollation::GetCollationName() const
    {
        return BinaryCollationName();
    }

    const TDWGuid& DSIBinaryCollation::GetTypeID() const
    {
        return BinaryCollationTypeID();
    }

    AutoPtr<ICollator> DSIBinaryCollation::CreateCollator(EncodingType in_encoding) const
    {
        return AutoPtr<ICollator>(new DSIBinaryCollator(in_encoding));
    }

    AutoPtr<ILikeMatcher> DSIBinaryCollation::CreateLikeMatcher(
        const unsigned char* in_pattern,
        unsigned int in_patternLength,
        const unsigned char* in_escape,
        unsigned int in_escapeLength,
        EncodingType in_encoding) const
    {
        return AutoPtr<ILikeMatcher>(
            new DSIBinaryLikeMatcher(in_pattern, in_patternLength, in_escape, in_escapeLength, in_encoding));
    }

    AutoPtr<IHasher> DSIBinaryCollation::CreateHasher(EncodingType in_encoding) const
    {
        return AutoPtr<IHasher>(new DSIBinaryHasherWithRightTrimmer(in_encoding));
    }

    AutoPtr<ISortKeyGetter> DSIBinaryCollation::CreateSortKeyGetter(EncodingType in_encoding) const
    {
        return AutoPtr<ISortKeyGetter>(new DSIBinarySortKeyGetter(
            LittleEndianCodeUnit(in_encoding), RightTrimmer::CreateRightTrimmer(in_encoding)));
    }

    bool DSIBinaryCollation::CanConstructOriginalKey(
        IConnection& /* in_connection */,
        const IColumn& /* in_column */) const
    {
        return true;
    }
}
}
