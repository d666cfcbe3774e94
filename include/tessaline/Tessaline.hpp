#pragma once

// The kit's whole public surface.
#include <tessaline/AnalyticsUserAttributeKeys.hpp>
#include <tessaline/Configuration.hpp>
#include <tessaline/Contact.hpp>
#include <tessaline/DeviceInfo.hpp>
#include <tessaline/Error.hpp>
#include <tessaline/LogDestination.hpp>
#include <tessaline/LogFormatter.hpp>
#include <tessaline/Offer.hpp>
#include <tessaline/ParameterEnconder.hpp>
#include <tessaline/Payment.hpp>
#include <tessaline/PaymentAuthorizationError.hpp>
#include <tessaline/PaymentAuthorizationResult.hpp>
#include <tessaline/PaymentCompletionResult.hpp>
#include <tessaline/PaymentDelegate.hpp>
#include <tessaline/PaymentRequest.hpp>
#include <tessaline/PaymentView.hpp>
#include <tessaline/PaymentViewController.hpp>
#include <tessaline/Version.hpp>
#include <tessaline/ZembrioPay.hpp>
#include <tessaline/ZembrioPayConsoleDestination.hpp>
#include <tessaline/ZembrioPayLogFormatter.hpp>
#include <tessaline/ZembrioPayLogger.hpp>
