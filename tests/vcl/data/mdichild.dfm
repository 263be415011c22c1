object frmMdiChild: TfrmMdiChild
  Caption = 'Janela filha'
  ClientHeight = 120
  ClientWidth = 200
  FormStyle = fsMDIChild
  Visible = True
  OnClose = FormClose
  object edtCodigo: TEdit
    Left = 8
    Top = 8
    Width = 100
    Height = 21
    TabOrder = 0
  end
end
