// The certificate and private key serve answers HTTPS with: both there,
// readable, PEM, and the key the certificate's own.
#pragma once

#include <string>

namespace kvt::stncalls {

// True when cert holds a PEM certificate and key the PEM private key that
// matches it; false with the reason, naming the file.
bool CheckTlsFiles(const std::string& cert, const std::string& key, std::string& reason);

}  // namespace kvt::stncalls
