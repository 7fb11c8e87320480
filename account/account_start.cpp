/*
 * Brings up the account's long-lived objects in the order they depend on each other. The
 * configuration is loaded and handed to TavikManager first, and the objects are made even when the
 * account is unavailable.
 */
#include "account/account_start.h"

#include "account/analytics_manager.h"
#include "account/dynamic_values.h"
#include "account/login_manager.h"
#include "account/services_config.h"
#include "account/tavik_manager.h"
#include "platform/engine/log.h"

namespace account_start {

bool StartAccount(const std::string& configOption) {
    const TavikModule::ServicesConfig config =
        TavikModule::LoadServicesConfig(TavikModule::ServicesConfigPath(configOption));
    // Must come before the instances below: AnalyticsManager reads the analytics address from this
    // configuration once, in its Awake.
    TavikModule::TavikManager::Configure(config);
    if (config.available)
        platform::Log::Info("The online account uses the services of " + config.source + " (users at " +
                            config.usersUrl + ")");
    else
        platform::Log::Info("The online account is not available: " + config.problem);
    TavikModule::TavikManager::instance();
    TavikModule::LoginManager::instance();
    Moray::DynamicValuesPlugin::WebConnector::Get();
    // Comes after the sign-in manager, whose current user goes into the session.
    if (Analytics::AnalyticsManager* analytics = Analytics::AnalyticsManager::instance())
        analytics->StartSession();
    return config.available;
}

}  // namespace account_start
