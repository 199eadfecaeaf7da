# Build settings compiled into the application. Each can be overridden at run time
# by an environment variable of the same name (see src/core/platform/buildsettings.cpp).
# The defaults point a development build at the local development server.
set(NIMBREL_CONTENT_SERVER "http://127.0.0.1:8470" CACHE STRING "Content server: scheme, host and port")
set(NIMBREL_REGISTRATION_SERVER "http://localhost:3002" CACHE STRING "Registration server: scheme, host and port")
set(NIMBREL_STORE_LOOKUP_SERVER "http://127.0.0.1:8470" CACHE STRING "Store lookup service: scheme and host")
set(NIMBREL_STORE_APP_ID "0000000000" CACHE STRING "Ten-digit store application identifier")
set(NIMBREL_DONATION_ACCOUNT "NIMBREL-DEV-DONATION" CACHE STRING "Donation account identifier")
set(NIMBREL_SUPPORT_ADDRESS "support@nimbrel.invalid" CACHE STRING "Support e-mail address")
set(NIMBREL_GA4_ENDPOINT "http://127.0.0.1:8470/g/collect" CACHE STRING "Analytics collection endpoint")
set(NIMBREL_GA4_MEASUREMENT_ID "G-0000000000" CACHE STRING "Analytics measurement identifier")
