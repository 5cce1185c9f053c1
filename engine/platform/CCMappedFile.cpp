/*
 * Opens a regular file and exposes its bytes by mmap, or from a heap copy when mapping fails.
 * Either way m_data points at m_size readable bytes, and m_mapped only decides how they are given
 * back.
 */
#include "platform/CCMappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cocos2d {

std::shared_ptr<CCMappedFile> CCMappedFile::open(const std::string& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) {
        ::close(fd);
        return nullptr;
    }
    std::shared_ptr<CCMappedFile> file(new CCMappedFile());
    file->m_size = (size_t)st.st_size;
    void* mapped = ::mmap(nullptr, file->m_size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapped != MAP_FAILED) {
        file->m_data = static_cast<const unsigned char*>(mapped);
        file->m_mapped = true;
    } else {
        // read may return fewer bytes than asked, so the loop continues until the buffer is full.
        // An early end or an error drops the object, and open returns null.
        file->m_copy.reset(new unsigned char[file->m_size]);
        size_t done = 0;
        while (done < file->m_size) {
            ssize_t n = ::read(fd, file->m_copy.get() + done, file->m_size - done);
            if (n <= 0) break;
            done += (size_t)n;
        }
        if (done != file->m_size) file.reset();
        else file->m_data = file->m_copy.get();
    }
    // A mapping stays valid after its descriptor is closed.
    ::close(fd);
    return file;
}

CCMappedFile::~CCMappedFile()
{
    // A heap copy is freed by m_copy itself.
    if (m_mapped) ::munmap(const_cast<unsigned char*>(m_data), m_size);
}

} // namespace cocos2d
