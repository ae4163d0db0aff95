// The stand-in project server: start, stop, accounts, files and faults.
#include "tools/server/kdserver.h"

std::string kdserver_request::param(const std::string& key) const { return std::string(); }
bool kdserver_request::has_param(const std::string& key) const { return false; }
std::string kdserver_request::header(const std::string& name) const { return std::string(); }
kdserver* kdserver_start(const kdserver_options& options) { return nullptr; }
void kdserver_stop(kdserver* server) {}
int kdserver_port(kdserver* server) { return 0; }
std::string kdserver_origin(kdserver* server) { return std::string(); }
int kdserver_add_account(kdserver* server, const std::string& user, const std::string& password) { return 0; }
std::vector<kdserver_request> kdserver_requests(kdserver* server) { return {}; }
void kdserver_clear_requests(kdserver* server) {}
int kdserver_put_file(kdserver* server, const std::string& key, const std::string& bytes) { return 0; }
int kdserver_get_file(kdserver* server, const std::string& key, std::string* bytes) { return 0; }
std::string kdserver_measurement_key(int volume_id, int phase_num) { return std::string(); }
void kdserver_set_fault(kdserver* server, const std::string& verb, const kdserver_fault& fault) {}
void kdserver_clear_faults(kdserver* server) {}
int kdserver_make_test_ca(const std::string& folder, std::string* ca_path, std::string* cert_path,
                          std::string* key_path) { return 0; }
