#pragma once
// Reader of ini files: the driver-wide configuration file and file DSNs.

#include "Support/PlatformAbstraction/Variant.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <map>
#include <string>

namespace Talvo
{
namespace Support
{
    /// A settings map: keys match without regard to case.
    typedef std::map<talvo_wstring, Variant, talvo_wstring::CaseInsensitiveComparator> IniSettingsMap;

    class IniFileConfigurationReader
    {
    public:
        /// in_keepKeyCase false stores every key upper-cased.
        explicit IniFileConfigurationReader(bool in_keepKeyCase);

        /// Reads one section of an ini file into out_settings, replacing its content.
        ///
        /// The file is looked for at three places and the first regular file that opens is read:
        /// in_directory + "/" + in_fileName ("./" + name for an empty directory; the directories
        /// "$HOME" and "$ETC" skip to the second or third place), then $HOME + "/." + name, then
        /// "/etc/" + name. HOME unset when the second place is needed throws std::runtime_error.
        ///
        /// Section names are compared upper-cased; a null in_section reads the lines before the
        /// first section header. Returns false when no file opened (out_settings is then left as
        /// it was); a file without the section gives an empty map and true. A UTF-8 byte-order
        /// mark is skipped; comments are whole lines whose first non-blank character is ';' or
        /// '#'; a value loses one pair of matching quotes around it and is otherwise kept as
        /// written. A line that is neither a header, a comment nor key=value is logged (file and
        /// line number) and skipped; after such a header, lines up to the next header are
        /// skipped. The last argument is accepted for callers and has no effect.
        bool LoadConfiguration(
            IniSettingsMap& out_settings,
            const talvo_wstring& in_directory,
            const talvo_wstring& in_fileName,
            const talvo_wstring* in_section,
            bool in_unused);

    private:
        /// Parses the file's text into out_settings.
        void Parse(
            const std::string& in_path,
            const std::string& in_content,
            const std::string& in_section,
            IniSettingsMap& out_settings) const;

        bool m_keepKeyCase;
    };
}
}
