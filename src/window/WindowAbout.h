// The credits and contact addresses shown on the About page. Kept in this one
// place so that they can be replaced without touching the page's layout.
#pragma once

namespace vln::window::about {

inline constexpr const char* kAuthor = "Avery Example";
inline constexpr const char* kCoAuthor = "Blake Example";
inline constexpr const char* kThanksIdea = "Casey Example";
inline constexpr const char* kThanksSupport = "Dana Example";
inline constexpr const char* kThanksTester = "Emery Example";

inline constexpr const char* kWebSite = "www.example.org";
inline constexpr const char* kWebSite2 = "www.example.com";
inline constexpr const char* kWebSite3 = "www.example.net";
inline constexpr const char* kMail = "vorlane@example.org";

// The subject line of a mail started from the contact link.
inline constexpr const char* kMailSubject = "Vorlane";

}  // namespace vln::window::about
