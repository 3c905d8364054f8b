#pragma once
// The maker's web site and the pages the program opens on it. Every address
// the program shows or opens lies on this one site; the site and the update
// manifest are build options (cmake/Product.cmake).

#include "base/web_site.h"

namespace cdv::web {

inline constexpr wchar_t kSite[] = CARDIVANE_SITE_URL;

inline constexpr wchar_t kHomePage[] = CARDIVANE_SITE_URL;
inline constexpr wchar_t kSupportPage[] = CARDIVANE_SITE_URL L"/support.html";
inline constexpr wchar_t kGuidePage[] = CARDIVANE_SITE_URL L"/cardivane-guide.html";
inline constexpr wchar_t kDownloadPage[] = CARDIVANE_SITE_URL L"/download/cardivane.html";
inline constexpr wchar_t kUpdateManifest[] = CARDIVANE_UPDATE_URL;

}  // namespace cdv::web
