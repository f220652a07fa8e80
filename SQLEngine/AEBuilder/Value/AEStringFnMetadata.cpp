// The string functions' result types. Until they are built, each is refused as unknown.

#include "SQLEngine/AEBuilder/Value/AEScalarFnMetadataFactory.h"
#include "SQLEngine/AEBuilder/Value/AEScalarFnMetadataUtils.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "Support/PlatformAbstraction/EncodingType.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <sqlext.h>

namespace Talvo
{
namespace SQLEngine
{
// Chooses the result type of a string function from an argument type and a length. What
// IsCharacterType accepts gives a narrow type, the rest a wide one, and the caller owns the object
// returned.
Support::AutoPtr<Support::SqlTypeMetadata> CreateStringMetadata(talvo_int16 in_sqlType, talvo_uint64 in_length)
{
    const Support::SqlDataTypeUtilities& types = *Support::SqlDataTypeUtilitiesSingleton::GetInstance();
    // The long types begin at 4098 itself: a length of 4097 gives SQL_VARCHAR or SQL_WVARCHAR,
    // 4098 gives SQL_LONGVARCHAR or SQL_WLONGVARCHAR.
    const bool isLong = in_length >= 4098;
    if (types.IsCharacterType(in_sqlType))
    {
        Support::AutoPtr<Support::SqlTypeMetadata> type = NewSqlTypeMetadata(isLong ? SQL_LONGVARCHAR : SQL_VARCHAR);
        type->SetLength(in_length);
        return type;
    }
    // Wide character types and types that hold no characters both come here, so the wide result is
    // the default and only the narrow types leave early.
    Support::AutoPtr<Support::SqlTypeMetadata> type = NewSqlTypeMetadata(isLong ? SQL_WLONGVARCHAR : SQL_WVARCHAR);
    if (types.IsWideCharacterType(in_sqlType))
    {
        type->SetEncoding(Support::ENC_UTF16_LE);
        type->SetLength(in_length);
    }
    else
    {
        type->SetLength(256);
    }
    return type;
}

// Defines one whole factory method, so a use takes no semicolon. The handler is pasted onto
// MakeNewMetadata and must match a method the class declares; the name serves only as the error's
// parameter. The method throws before it touches its output arguments.
#define AE_UNBUILT_SCALAR_FN(handler, name)                                                                      \
    void AEScalarFnMetadataFactory::MakeNewMetadata##handler(AEValueList*, Support::AutoPtr<Support::SqlTypeMetadata>&, \
                                                             Support::AutoPtr<DSI::DSIColumnMetadata>&,                 \
                                                             std::vector<Support::SqlTypeMetadata*>&)                   \
    {                                                                                                             \
        TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_SCALAR_FN_NAME), {Support::talvo_wstring(name)})); \
    }

// The name is the one written in SQL, not the handler's: Substring2 and Substring3 both report
// SUBSTRING, Locate2 and Locate3 both LOCATE, since the digit only tells the argument counts
// apart.
AE_UNBUILT_SCALAR_FN(Ascii, "ASCII")
AE_UNBUILT_SCALAR_FN(Length, "LENGTH")
AE_UNBUILT_SCALAR_FN(LTrim, "LTRIM")
AE_UNBUILT_SCALAR_FN(RTrim, "RTRIM")
AE_UNBUILT_SCALAR_FN(Left, "LEFT")
AE_UNBUILT_SCALAR_FN(Right, "RIGHT")
AE_UNBUILT_SCALAR_FN(Substring2, "SUBSTRING")
AE_UNBUILT_SCALAR_FN(Substring3, "SUBSTRING")
AE_UNBUILT_SCALAR_FN(SoundEx, "SOUNDEX")
AE_UNBUILT_SCALAR_FN(Repeat, "REPEAT")
AE_UNBUILT_SCALAR_FN(Concat, "CONCAT")
AE_UNBUILT_SCALAR_FN(Insert, "INSERT")
AE_UNBUILT_SCALAR_FN(Replace, "REPLACE")
AE_UNBUILT_SCALAR_FN(Locate2, "LOCATE")
AE_UNBUILT_SCALAR_FN(Locate3, "LOCATE")

void AEScalarFnMetadataFactory::MakeNewMetadataLCase(const Support::talvo_wstring& in_scalarFnName, AEValueList*,
                                                     Support::AutoPtr<Support::SqlTypeMetadata>&,
                                                     Support::AutoPtr<DSI::DSIColumnMetadata>&,
                                                     std::vector<Support::SqlTypeMetadata*>&)
{
    // This handler is handed the function name and reports it as given, where the macro's handlers
    // carry a fixed one; the different signature is why it is written out.
    TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_SCALAR_FN_NAME), {in_scalarFnName}));
}

// Takes the name as MakeNewMetadataLCase does, so the macro does not fit here either.
void AEScalarFnMetadataFactory::MakeNewMetadataUCase(const Support::talvo_wstring& in_scalarFnName, AEValueList*,
                                                     Support::AutoPtr<Support::SqlTypeMetadata>&,
                                                     Support::AutoPtr<DSI::DSIColumnMetadata>&,
                                                     std::vector<Support::SqlTypeMetadata*>&)
{
    TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_SCALAR_FN_NAME), {in_scalarFnName}));
}
}
}
