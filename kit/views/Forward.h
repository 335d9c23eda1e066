/*
 * Declares the view types by name, so headers that just point or refer to them need not include
 * their definitions.
 */
#pragma once

namespace kit {

class View;
class Label;
class ImageView;
class Control;
class Button;
class ActivityIndicatorView;
class PageControl;
class Animation;
class Touch;
class Event;
class GestureRecognizer;
class GestureRecognizerDelegate;
class TapGestureRecognizer;
class PanGestureRecognizer;
class SwipeGestureRecognizer;
class LongPressGestureRecognizer;
class ViewController;
class NavigationController;
class NavigationControllerDelegate;
class AlertView;
class AlertViewDelegate;
class Window;
class Screen;
class StatusBar;
class UrlOpener;
class RemoteImageView;
class HtmlDocument;
class WebView;
class ScrollView;
class ScrollViewDelegate;
class TableView;
class TableViewCell;
class TableViewDataSource;
class TableViewDelegate;
// IndexPath and WebViewError are declared as structs; keep the keyword in step with the
// definition, since some compilers warn when the two differ.
struct IndexPath;
class WebViewDelegate;
struct WebViewError;
class TextField;
class TextFieldDelegate;
class TextView;
class TextViewDelegate;
class Keyboard;

}  // namespace kit
