#pragma once
// Open modes of the file classes and their open(2) flags.

namespace Talvo
{
namespace Support
{
    /// How a file is opened; the C stream mode of each is given by FileUtils::GetModeString.
    enum FileOpenMode : int
    {
        /// "rb": read an existing file.
        OPENMODE_READONLY = 1,
        /// "wb": write a new or emptied file.
        OPENMODE_WRITEONLY = 2,
        /// "ab": append, creating the file when missing.
        OPENMODE_APPEND = 3,
        /// "r+b": read and write an existing file.
        OPENMODE_READWRITE_EXISTING = 4,
        /// "w+b": read and write a new or emptied file.
        OPENMODE_READWRITE_NEW = 5,
        /// "a+b": read and append, creating the file when missing.
        OPENMODE_READ_APPEND = 6,
        /// "w+b": as OPENMODE_READWRITE_NEW.
        OPENMODE_READWRITE_NEW_ALT = 7
    };

    /// The open(2) flags of in_mode (without O_CLOEXEC). Another value throws ProductException
    /// "UnrecognizedOpenMode".
    int GetOpenFlags(FileOpenMode in_mode);
}
}
