#pragma once
// How the server sends results as links to Arrow stream files.

#include <cstdint>
#include <string>

namespace Talvo
{
namespace TestServer
{
    /// Results sent as links to Arrow stream files, which the server writes into a folder that a
    /// file server serves (off while m_folder is empty).
    struct ResultFileConfig
    {
        std::string m_folder;
        /// The links: m_urlBase + file name.
        std::string m_urlBase;
        /// A result of fewer rows goes in-line.
        int64_t m_minRows = 1;
        int64_t m_rowsPerFile = 1000;
        int64_t m_linksPerBatch = 5;
        /// Lifetime of a link from the fetch that sends it.
        int64_t m_linkLifetimeMs = 3600000;
        /// The first this many batches of a result carry links that expired a second ago.
        int m_expiredBatches = 0;
        /// Appended to every link after "?": the file server's steering (delay=MS and the rest).
        std::string m_linkQuery;
    };
}
}
