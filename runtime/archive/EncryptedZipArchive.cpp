/*
 * Writes a zip archive that holds one AES-256 entry, and reads one named entry back into memory
 * through libzip. Both directions report trouble twice: as an Error text and as an ArchiveFailure
 * kind in an optional out-parameter. Reading goes from the cheap checks to the costly ones: file
 * type and size, then the directory of names, then the entry's stated size and methods, and
 * finally the decryption. The content is returned only after a read has met the end of the entry,
 * because its authentication code is compared there.
 */
#include "runtime/archive/EncryptedZipArchive.h"

#include <zip.h>

#include <cctype>
#include <filesystem>
#include <memory>

namespace runtime::archive {

namespace {

// zip_discard drops the archive without writing pending changes, so an early return from
// WriteSingleEntry leaves the old file as it was.
struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ArchivePtr = std::unique_ptr<zip_t, ArchiveCloser>;

// An open entry reads through its archive. ReadEntry declares its file after its archive, so that
// destruction in reverse order closes the entry first.
struct FileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// For a failed zip_open, which yields a bare code and no archive to ask. The text is copied before
// zip_error_fini, since the error object may own the string.
std::string ErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

// Returns a copy, so the message outlives the archive or entry that owns the error object.
std::string ErrorText(zip_error_t* error) { return zip_error_strerror(error); }

// Sets the kind and builds the error in one step, so that a return through here cannot give one
// without the other. A null `out` means the caller wants only the text.
Error Fail(ArchiveFailure kind, ArchiveFailure* out, std::string message) {
    if (out != nullptr) {
        *out = kind;
    }
    return Error{std::move(message)};
}

}  // namespace

// Checks both separators on every platform, because an archive may come from a system that uses
// the other one. The result is the reason, and an empty string means that no rule matched.
std::string EncryptedZipArchive::UnsafeNameReason(std::string_view name) {
    if (name.empty()) {
        return "the name is empty";
    }
    if (name.front() == '/' || name.front() == '\\') {
        return "the name is an absolute path";
    }
    // The cast matters: std::isalpha is undefined for negative values, which a char of a UTF-8
    // name can have.
    if (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) != 0 && name[1] == ':') {
        return "the name starts with a drive";
    }
    std::size_t start = 0;
    // Compares whole parts, so "a/../b" is refused at its second part while "a..b" passes. A name
    // ending in a separator gives one last empty part at start == size, which substr allows.
    while (start <= name.size()) {
        const std::size_t end = name.find_first_of("/\\", start);
        const std::string_view part = name.substr(start, end == std::string_view::npos ? name.npos : end - start);
        if (part == "..") {
            return "the name leaves the folder";
        }
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    return {};
}

Result<void> EncryptedZipArchive::WriteSingleEntry(const std::string& path, std::string_view entryName,
                                                   std::span<const std::uint8_t> content, const std::string& password,
                                                   ArchiveFailure* failure) {
    if (failure != nullptr) {
        *failure = ArchiveFailure::None;
    }
    int code = 0;
    ArchivePtr archive{zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code)};
    if (!archive) {
        return Fail(ArchiveFailure::Io, failure, "cannot create the archive: " + ErrorText(code));
    }
    // The final 0 leaves the buffer with the caller: libzip neither copies nor frees it and reads
    // it during zip_close. `content` must therefore stay unchanged until this function returns.
    zip_source_t* source = zip_source_buffer(archive.get(), content.data(), content.size(), 0);
    if (source == nullptr) {
        return Fail(ArchiveFailure::Io, failure, "cannot add the entry: " + ErrorText(zip_get_error(archive.get())));
    }
    const std::string name{entryName};
    const zip_int64_t index = zip_file_add(archive.get(), name.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        // zip_file_add takes over the source only when it succeeds; after a failure it is still
        // ours to free.
        zip_source_free(source);
        return Fail(ArchiveFailure::Io, failure, "cannot add the entry: " + ErrorText(zip_get_error(archive.get())));
    }
    const auto entry = static_cast<zip_uint64_t>(index);
    // Both calls only record settings on the entry. Compression and encryption run inside
    // zip_close, so errors in them surface there.
    if (zip_set_file_compression(archive.get(), entry, ZIP_CM_DEFLATE, 9) != 0 ||
        zip_file_set_encryption(archive.get(), entry, ZIP_EM_AES_256, password.c_str()) != 0) {
        return Fail(ArchiveFailure::Io, failure,
                    "cannot encrypt the entry: " + ErrorText(zip_get_error(archive.get())));
    }
    // zip_close writes a temporary file beside the archive and renames it over the old one.
    if (zip_close(archive.get()) != 0) {
        // A failed zip_close leaves the archive open, so its error can still be read here and
        // ArchivePtr discards it afterwards.
        return Fail(ArchiveFailure::Io, failure,
                    "cannot write the archive: " + ErrorText(zip_get_error(archive.get())));
    }
    (void)archive.release();  // closed successfully: nothing left to discard
    return Ok();
}

Result<EncryptedZipArchive::Entry> EncryptedZipArchive::ReadEntry(const std::string& path, std::string_view entryName,
                                                                  const std::string& password,
                                                                  ArchiveFailure* failure) {
    if (failure != nullptr) {
        *failure = ArchiveFailure::None;
    }
    std::error_code ec;
    // The file type is settled before libzip opens the path, so a folder or a device gets its own
    // message. Only a path where nothing is found counts as Missing.
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status)) {
        return Fail(ArchiveFailure::Missing, failure, "there is no archive");
    }
    if (std::filesystem::is_directory(status)) {
        return Fail(ArchiveFailure::Damaged, failure, "a folder stands where the archive should be");
    }
    if (!std::filesystem::is_regular_file(status)) {
        return Fail(ArchiveFailure::Damaged, failure, "the archive is not a regular file");
    }
    // `ec` is tested first because file_size returns the largest possible value on an error, which
    // would otherwise be reported as a size.
    if (const std::uintmax_t size = std::filesystem::file_size(path, ec); ec || size > kMaxArchiveBytes) {
        return Fail(
            ArchiveFailure::Damaged, failure,
            ec ? "the archive cannot be read: " + ec.message()
               : "the archive holds " + std::to_string(size) + " bytes, more than " + std::to_string(kMaxArchiveBytes));
    }
    int code = 0;
    // ZIP_CHECKCONS adds stricter consistency checks on the archive's structure, and an archive
    // that fails them is not opened.
    ArchivePtr archive{zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code)};
    if (!archive) {
        return Fail(ArchiveFailure::Damaged, failure, "the archive is damaged: " + ErrorText(code));
    }
    Entry result{};
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    zip_int64_t found = -1;
    // Goes through all names even after a match, so that the refused and ignored lists are
    // complete. With two entries of the expected name the first is read and the second is listed
    // as ignored.
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(archive.get(), static_cast<zip_uint64_t>(i), 0);
        const std::string name = raw != nullptr ? raw : "";
        if (const std::string unsafe = UnsafeNameReason(name); !unsafe.empty()) {
            result.refused.push_back(name + ": " + unsafe);
        } else if (name == entryName && found < 0) {
            found = i;
        } else {
            result.ignored.push_back(name + ": not the expected entry");
        }
    }
    if (found < 0) {
        return Fail(ArchiveFailure::EntryMissing, failure,
                    "the archive has no entry \"" + std::string{entryName} + "\"");
    }
    const auto index = static_cast<zip_uint64_t>(found);
    zip_stat_t stat;
    zip_stat_init(&stat);
    // libzip marks in `valid` which fields it filled in; the size means nothing without its flag.
    if (zip_stat_index(archive.get(), index, 0, &stat) != 0 || (stat.valid & ZIP_STAT_SIZE) == 0) {
        return Fail(ArchiveFailure::Damaged, failure, "the archive is damaged: the entry has no size");
    }
    // The stated size is bounded here because it later decides how much memory is allocated. The
    // limit is 1048576 bytes, and an entry of exactly that size is accepted.
    if (stat.size > kMaxEntryBytes) {
        return Fail(
            ArchiveFailure::Damaged, failure,
            "the entry holds " + std::to_string(stat.size) + " bytes, more than " + std::to_string(kMaxEntryBytes));
    }
    // libzip leaks what it set up when it refuses an entry whose method it does not know, so such an entry is
    // refused before it is opened.
    if (((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) != 0 &&
         zip_encryption_method_supported(stat.encryption_method, 0) == 0) ||
        ((stat.valid & ZIP_STAT_COMP_METHOD) != 0 &&
         zip_compression_method_supported(static_cast<zip_int32_t>(stat.comp_method), 0) == 0)) {
        return Fail(ArchiveFailure::Damaged, failure,
                    "the archive is damaged: the entry's encryption or compression is not supported");
    }
    // Comes after the entry lookup, so a missing entry is reported as EntryMissing even when no
    // password was given.
    if (password.empty()) {
        return Fail(ArchiveFailure::WrongPassword, failure, "wrong password (none given)");
    }
    std::unique_ptr<zip_file_t, FileCloser> file{zip_fopen_index_encrypted(archive.get(), index, 0, password.c_str())};
    if (!file) {
        const int error = zip_error_code_zip(zip_get_error(archive.get()));
        if (error == ZIP_ER_WRONGPASSWD || error == ZIP_ER_NOPASSWD) {
            return Fail(ArchiveFailure::WrongPassword, failure, "wrong password");
        }
        return Fail(ArchiveFailure::Damaged, failure,
                    "the archive is damaged: " + ErrorText(zip_get_error(archive.get())));
    }
    // Reads the error from the entry, not the archive, since zip_fread records its failures there.
    // It must run while `file` is still open.
    const auto checkFailed = [&]() {
        // A wrong password that passed the two-byte check fails here, at the entry's authentication code.
        const int error = zip_error_code_zip(zip_file_get_error(file.get()));
        return Fail(error == ZIP_ER_WRONGPASSWD ? ArchiveFailure::WrongPassword : ArchiveFailure::Damaged, failure,
                    "the entry fails its checks (wrong password or damaged archive): " +
                        ErrorText(zip_file_get_error(file.get())));
    };
    result.content.resize(static_cast<std::size_t>(stat.size));
    std::size_t filled = 0;
    while (filled < result.content.size()) {
        // zip_fread may deliver less than was asked for, so each call continues at `filled` until
        // the stated size is reached.
        const zip_int64_t n = zip_fread(file.get(), result.content.data() + filled, result.content.size() - filled);
        if (n < 0) {
            return checkFailed();
        }
        if (n == 0) {
            return Fail(ArchiveFailure::Damaged, failure, "the archive is damaged: the entry ends early");
        }
        filled += static_cast<std::size_t>(n);
    }
    // The authentication code and the checksum are only checked when a read meets the end of the entry, so read
    // once more: it must find the end, and nothing past the size the archive states.
    std::uint8_t past{0};
    const zip_int64_t more = zip_fread(file.get(), &past, 1);
    if (more < 0) {
        // AES entries of the second kind may carry no checksum (a stored value of 0: their authentication code
        // stands for it), which this libzip still compares; that alone is no damage.
        const bool noChecksum = (stat.valid & ZIP_STAT_CRC) != 0 && stat.crc == 0 &&
                                (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) != 0 &&
                                stat.encryption_method != ZIP_EM_NONE && stat.encryption_method != ZIP_EM_TRAD_PKWARE;
        // Only a checksum error on an entry without a stored checksum is let through. A failed
        // authentication code has a different error code and is still refused.
        if (!noChecksum || zip_error_code_zip(zip_file_get_error(file.get())) != ZIP_ER_CRC) {
            return checkFailed();
        }
    }
    if (more > 0) {
        return Fail(ArchiveFailure::Damaged, failure, "the archive is damaged: the entry is longer than its size");
    }
    // After a tolerated missing checksum the file keeps that error, which closing returns again.
    if (zip_fclose(file.release()) != 0 && more == 0) {
        return Fail(ArchiveFailure::Damaged, failure, "the entry fails its checks (wrong password or damaged archive)");
    }
    return result;
}

}  // namespace runtime::archive
