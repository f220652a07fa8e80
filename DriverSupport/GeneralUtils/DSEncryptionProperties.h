#pragma once
// What one encryption of cached or configured text uses: pass phrase, salt and the marker that
// tags encrypted hex text.

#include "Tools/TalvoTypes.h"

#include <string>

namespace Talvo
{
namespace DriverSupport
{
    /// Refers to the pass phrase and salt bytes without owning them: they must outlive every
    /// copy. Their values never reach a log or an error text.
    struct DSEncryptionProperties
    {
        /// Not read by the encryption operations.
        std::string m_firstText;
        std::string m_secondText;

        /// Prefix of encrypted hex text when m_useMarker is set.
        std::string m_marker;

        /// Input of the key derivation; null when no pass phrase is configured.
        const unsigned char* m_passPhrase = nullptr;

        /// 8 bytes of salt; null for none.
        const unsigned char* m_salt = nullptr;

        talvo_int16 m_passPhraseLength = 0;

        /// Not 0: encryption does not prepend the marker.
        talvo_int32 m_markerMode = 0;

        bool m_useMarker = false;

        /// A null salt is an error when set.
        bool m_isSaltRequired = false;
    };
}
}
