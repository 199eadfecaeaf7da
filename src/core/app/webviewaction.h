#pragma once

// A one-shot command for the main browser.
enum class WebViewAction { goBack, goForward, reload, stop, goHome };
